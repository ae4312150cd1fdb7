// The start page's rules: its seven feature buttons with their captions and explanations, what each does to the
// Internet notice, and the collapsed and expanded widths.
#pragma once

#include "base/shortcuts.h"
#include "base/twfunctions.h"

#include <QList>
#include <QString>
#include <optional>

namespace twfunctions {

// What hovering a feature button does to the yellow Internet notice.
enum class NoticeChange { Unchanged, Shown, Hidden };

// What a click on a feature button runs: a main-window command, or a shortcut to the service's pages.
enum class StartCommand { Account, ProductList, HtmlWizard, ButtonFoundry, Shortcut };

struct FeatureButton
{
    QString name; // the control's name
    QString caption;
    QString explanation; // the new caption of the explanation label
    NoticeChange notice;
    StartCommand command;
    std::optional<Shortcut> shortcut; // for StartCommand::Shortcut
};

// The seven buttons from top to bottom, with the given support e-mail address in the contact explanation.
QList<FeatureButton> startpagebuttons(const QString &supportemail);

inline const QString startpagewelcome =
    QStringLiteral("Welcome to the Tradewick Internet Kioskary development software. ");
// The notice's text, line ends as it stands.
inline const QString startpagenotice =
    QStringLiteral("This feature requires for your computer to be  \r\nconnected to the Internet.\r\n");

// Widths of the page in twips: collapsed to the button column, expanded (90 wider than the designed 5805).
inline constexpr int startpagedesignedwidth = 5805;
inline constexpr int startpagecollapsedwidth = 2100;
inline constexpr int startpageexpandedwidth = 5895;

// Collapse and expand set startupcollapsed, which the confirmed exit writes to the profile.
inline void collapsestartpage(State &state)
{
    state.startupcollapsed = 1;
}
inline void expandstartpage(State &state)
{
    state.startupcollapsed = 0;
}
// The page opens collapsed only for a 1; any other value (2 from an edited profile) opens it expanded and stays.
inline bool startpageopenscollapsed(const State &state)
{
    return state.startupcollapsed == 1;
}

} // namespace twfunctions

/*
 * Builds the table behind the start page, one row for each feature button, so that a button's
 * texts, its effect on the notice and its click action stand together. Nothing is kept between
 * calls: each call makes a new list. A row whose command is Shortcut also carries the shortcut to
 * run, and the other rows carry none.
 */
#include "base/startpage.h"

namespace twfunctions {

// The address goes in as given, at the end of the Command5 text; an empty one leaves that text
// ending after "at ".
QList<FeatureButton> startpagebuttons(const QString &supportemail)
{
    // The row order does not follow the numbers in the names: Command4 comes first and Command1
    // fifth. The fields are filled by position, so a field put into the middle of FeatureButton
    // needs a value at the same place in each row.
    return {
        {QStringLiteral("Command4"), QStringLiteral("Authenticode"),
         QStringLiteral("The Authenticode enables the Kioskary Web Pages and Buttons to work with the Tradewick online "
                        "service.  The Authenticode is needed before generating any HTML code."),
         NoticeChange::Unchanged, StartCommand::Account, std::nullopt},
        {QStringLiteral("Command3"), QStringLiteral("Product List"),
         QStringLiteral(
             "Before you can generate Kioskary Web pages or buttons you will need to create a product list.  "
             "This is a list of all the items that you wish to sell on your Web site.  You can create a "
             "product list without registering for an Authenticode."),
         NoticeChange::Unchanged, StartCommand::ProductList, std::nullopt},
        {QStringLiteral("Command2"), QStringLiteral("HTML Page Mill"),
         QStringLiteral("Use the HTML Page Mill to generate new Web pages for your Web Kioskary."),
         NoticeChange::Unchanged, StartCommand::HtmlWizard, std::nullopt},
        {QStringLiteral("Command7"), QStringLiteral("Button Foundry"),
         QStringLiteral("The Button Foundry allows you to add Kioskary items to your existing web site.  You create "
                        "Buttons and JavaScript code to enable your existing Web page."),
         NoticeChange::Hidden, StartCommand::ButtonFoundry, std::nullopt},
        {QStringLiteral("Command1"), QStringLiteral("Get Orders"),
         QStringLiteral("The Get orders feature connects you to the Tradewick web site to retrieve your orders."),
         NoticeChange::Shown, StartCommand::Shortcut, Shortcut::OrderRetrieval},
        {QStringLiteral("Command5"), QStringLiteral("Contact Tradewick"),
         QStringLiteral("This connects you to the Tradewick web site contact page.  Where you can send e-mail to "
                        "Tradewick at ") +
             supportemail,
         NoticeChange::Shown, StartCommand::Shortcut, Shortcut::Contact},
        {QStringLiteral("Command6"), QStringLiteral("Personal Information"),
         QStringLiteral("This connects you to the Tradewick Web site's Personal Information Manager.  From there you "
                        "can modify your personal information such as : shipping rates, contact information, shopping "
                        "cart title, sales tax etc.."),
         NoticeChange::Shown, StartCommand::Shortcut, Shortcut::PersonalInformation},
    };
}

} // namespace twfunctions

// The product list editor's grid as data: its rows and the row operations (load, click, add/update, remove, copy,
// the write on close), with the two text cleaners of the entry fields.
#pragma once

#include "base/twfunctions.h"
#include "products/productfile.h"

#include <QList>
#include <chrono>
#include <functional>
#include <optional>

namespace products {

using namespace twfunctions;

// The description box: double quote, comma and apostrophe become a space. The length never changes.
QString cleandescription(const QString &text);
// The price box: double quote, comma, apostrophe, colon, >, <, /, l, k and space become a period.
QString cleanprice(const QString &text);

// The four entry fields of the editor.
enum class EntryField { ProductId, ItemId, Price, Description };

// What a cleaner changed in the price or description box, for the status line; "" when nothing changed. The
// characters are named in the order they first occur: "Description: the comma became a blank (...)".
QString cleaningnote(EntryField field, const QString &typed, const QString &cleaned);

// The characters a field refuses as they are typed: a comma would shift the fields of the line when it is read back,
// and "~" and "#" cannot travel in the wizard's page item entry. The Product ID refuses "#" as well, since a standard
// item's Item ID is a copy of it.
QString refusedcharacters(EntryField field);
bool acceptsentry(EntryField field, const QString &text);

// What the entry fields hold: Text1, Text2, Text4, Text3.
struct ProductEntry
{
    QString productid;
    QString itemid;
    QString description;
    QString price;
};

class ProductGrid
{
public:
    static constexpr int rowcount = 2500;
    static constexpr int columncount = 4;
    static constexpr int emptycartrow = 1;

    ProductGrid();

    const ProductRow &row(int r) const { return rows[r]; }
    bool hasselection() const { return selected; }
    int selectedrow() const { return selection; }
    int currentrow() const { return current; }
    bool busy() const { return walking; }
    static int itemcount(const State &state) { return state.productcount - 1; }

    // The rows that changed since the last call, as [first, last]; first > last when none did.
    std::pair<int, int> takechangedrows();

    // Window load: productcount := 1, no selection, the header and empty-cart rows, then the products of the file.
    // The file's encoding is kept for the write on close. A file that could not be loaded whole is remembered, so
    // that the close asks before writing over it.
    void load(State &state);

    struct Click
    {
        bool acted = false;
        bool optionitem = false; // "Option Item Button" rather than "Standard Item Button"
        ProductEntry fields;     // what the entry fields now show
    };
    // A click on a row: selects it, or ends the selection and goes back to the row that was selected.
    Click click(const State &state, int r);

    enum class AddOutcome { Ignored, Busy, Missing, Full, Declined, Closed, Added, Updated };
    // Add / Update. The duplicate walk of an Add lets pending events run after its first slot and then every
    // `yieldinterval`; `stillopen` is asked after each yield, and once it answers false nothing here is touched
    // again (the window and this grid may be gone). An Update walks nothing.
    AddOutcome add(State &state, DesktopServices &services, const ProductEntry &entry,
                   const std::function<bool()> &stillopen);

    // Remove Item: the selected row goes, the rows after it move up. False when no row is selected.
    bool remove(State &state);
    // Undo of Remove Item: the last row removed comes back where it was, the rows from there move down. False when
    // there is none to put back (an Add, an Update or the load forgets what was removed), or the list is full.
    bool undoremove(State &state);
    bool canundoremove() const { return !removed.isEmpty(); }

    // How often the duplicate walk lets window events run, and the clock it reads (a test sets its own).
    static constexpr std::chrono::milliseconds yieldinterval{8};
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setclock(Clock now) { clock = std::move(now); }

    // Whether a price reads as a number: an optional "$", digits, and an optional "." with digits.
    static bool isnumber(const QString &price);

    // Copy: the empty-cart line and the products joined by CR LF, without a final line end, onto the clipboard;
    // productlines is refreshed from the rows. Returns the text.
    QString copy(State &state, DesktopServices &services);

    // What the load left out of the list, so that the close asks before writing the file over without it.
    struct LeftOut
    {
        std::optional<Failure> unreadable; // the file was there and could not be read
        int beyondlimit = 0;               // lines beyond the 2400 the program keeps
        int withoutid = 0;                 // lines without a Product ID, and further empty-cart lines
        QList<int> toolong;                // lines over 64 KiB, by number
        bool any() const { return unreadable.has_value() || beyondlimit > 0 || withoutid > 0 || !toolong.isEmpty(); }
    };
    const LeftOut &leftout() const { return left; }
    bool haschanges() const { return changed; }

    // The write on close. Unchanged rows close without a question, whether or not the file could be written (it
    // then stays as it was). Changed rows that cannot be written offer Retry, Close without saving or Cancel; a file
    // not loaded whole asks first: Write anyway, Close without saving or Cancel. productlines and productcount
    // are then refreshed from what the file holds: the rows written, else the rows as loaded. True when the window
    // may close.
    bool close(State &state, DesktopServices &services);

    // The last close or end of the session wrote these rows into the product file (not beside it).
    bool filewritten() const { return wrote; }

    // A row was added, updated or removed since the load or the last write: the rows differ from the file.
    bool unsaved() const { return changed; }
    // The rows that the write on close would write, the empty-cart row first.
    QList<ProductRow> rowstowrite(const State &state) const { return filerows(state.productcount); }

    // The end of the session, when nobody can answer a question: changed rows are written as the close writes them
    // when that needs no question; a file not loaded whole, or a write that fails, is left as it is and the reason
    // returned, so that the rows go to a recovery file instead. Rows unchanged write nothing.
    Result<> endsession(State &state);

    // Rows kept from a run that did not end cleanly (as rowstowrite gave them), back in the grid and unsaved: the
    // close writes them.
    void restore(State &state, const QList<ProductRow> &kept);

private:
    void clearselection();
    void touch(int r);
    QList<ProductRow> filerows(int count) const;

    QList<ProductRow> rows;
    bool selected = false;
    int selection = 0;
    int current = 0;
    bool walking = false;
    Clock clock = [] { return std::chrono::steady_clock::now(); };
    void keepasloaded(State &state) const;

    bool changed = false;                      // a row was added, updated or removed since the load
    bool wrote = false;                        // the last close or end of the session wrote the file
    LeftOut left;                              // what the load left out of the list
    QList<ProductRow> loaded;                  // the products as loaded, for a close that writes nothing
    QList<std::pair<int, ProductRow>> removed; // the rows Remove Item took, the last one last, with their places
    int firstchanged = rowcount;
    int lastchanged = -1;
};

} // namespace products

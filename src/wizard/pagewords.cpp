// The translations of the modern page's words: one row a language, in the order of Word. A phrase's "{0}" stands
// where the merchant's text goes. The quantity's range keeps ASCII digits in every language, as the box takes
// them; in a right-to-left row it is isolated left to right (U+2066 ... U+2069), so that it does not read "999-1".
#include "wizard/pagewords.h"

#include "wizard/pageescaping.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace wizard {

namespace {
// One language's row. The array's size is fixed by Word::Count: a phrase too many does not
// compile, but one too few does and leaves a null pointer at the end, so a new Word needs a phrase
// in every row.
struct Translation
{
    // Kept to ASCII, as it is read as Latin-1; it is matched in lower case but shown to the
    // merchant in this spelling.
    const char *tag;  // the language subtag, or zh-Hans / zh-Hant
    // Read as UTF-8, which the "å" in "Bokmål" needs.
    const char *name; // the language's English name, as the settings window says it
    const char16_t *words[int(Word::Count)];
};

// clang-format off
const Translation translations[] = {
    {"en", "English", {u"Shop", u"Item #: {0}", u"Price: {0}", u"from {0}", u"Price code", u"Quantity", u"1\u2013999",
        u"Add Item To Cart", u"Add Item To Cart: {0}", u"View Shopping Cart", u"Empty My Cart"}},
    {"de", "German", {u"Shop", u"Artikel-Nr.: {0}", u"Preis: {0}", u"ab {0}", u"Preiscode", u"Menge", u"1\u2013999",
        u"In den Warenkorb", u"In den Warenkorb: {0}", u"Warenkorb ansehen", u"Warenkorb leeren"}},
    {"fr", "French", {u"Boutique", u"Réf.\u00a0: {0}", u"Prix\u00a0: {0}", u"à partir de {0}", u"Code de prix",
        u"Quantité", u"1\u2013999", u"Ajouter au panier", u"Ajouter au panier\u00a0: {0}", u"Voir le panier",
        u"Vider mon panier"}},
    {"es", "Spanish", {u"Tienda", u"Ref.: {0}", u"Precio: {0}", u"desde {0}", u"Código de precio", u"Cantidad",
        u"1\u2013999", u"Añadir al carrito", u"Añadir al carrito: {0}", u"Ver carrito", u"Vaciar mi carrito"}},
    {"it", "Italian", {u"Negozio", u"Cod. articolo: {0}", u"Prezzo: {0}", u"da {0}", u"Codice prezzo", u"Quantità",
        u"1\u2013999", u"Aggiungi al carrello", u"Aggiungi al carrello: {0}", u"Vedi il carrello",
        u"Svuota il carrello"}},
    {"nl", "Dutch", {u"Winkel", u"Artikelnr.: {0}", u"Prijs: {0}", u"vanaf {0}", u"Prijscode", u"Aantal",
        u"1\u2013999", u"In winkelwagen", u"In winkelwagen: {0}", u"Winkelwagen bekijken", u"Winkelwagen legen"}},
    {"pt", "Portuguese", {u"Loja", u"Ref.: {0}", u"Preço: {0}", u"a partir de {0}", u"Código de preço",
        u"Quantidade", u"1\u2013999", u"Adicionar ao carrinho", u"Adicionar ao carrinho: {0}", u"Ver carrinho",
        u"Esvaziar carrinho"}},
    {"sv", "Swedish", {u"Butik", u"Artikelnr: {0}", u"Pris: {0}", u"från {0}", u"Priskod", u"Antal", u"1\u2013999",
        u"Lägg i varukorgen", u"Lägg i varukorgen: {0}", u"Visa varukorgen", u"Töm varukorgen"}},
    {"da", "Danish", {u"Butik", u"Varenr.: {0}", u"Pris: {0}", u"fra {0}", u"Priskode", u"Antal", u"1\u2013999",
        u"Læg i kurven", u"Læg i kurven: {0}", u"Vis indkøbskurven", u"Tøm indkøbskurven"}},
    {"nb", "Norwegian Bokmål", {u"Butikk", u"Varenr.: {0}", u"Pris: {0}", u"fra {0}", u"Priskode", u"Antall",
        u"1\u2013999", u"Legg i handlekurven", u"Legg i handlekurven: {0}", u"Vis handlekurven",
        u"Tøm handlekurven"}},
    {"fi", "Finnish", {u"Kauppa", u"Tuotenro: {0}", u"Hinta: {0}", u"{0} alkaen", u"Hintakoodi", u"Määrä",
        u"1\u2013999", u"Lisää ostoskoriin", u"Lisää ostoskoriin: {0}", u"Näytä ostoskori", u"Tyhjennä ostoskori"}},
    {"pl", "Polish", {u"Sklep", u"Nr art.: {0}", u"Cena: {0}", u"od {0}", u"Kod ceny", u"Ilość", u"1\u2013999",
        u"Dodaj do koszyka", u"Dodaj do koszyka: {0}", u"Pokaż koszyk", u"Opróżnij koszyk"}},
    {"cs", "Czech", {u"Obchod", u"Č. zboží: {0}", u"Cena: {0}", u"od {0}", u"Cenový kód", u"Množství",
        u"1\u2013999", u"Přidat do košíku", u"Přidat do košíku: {0}", u"Zobrazit košík", u"Vyprázdnit košík"}},
    {"tr", "Turkish", {u"Mağaza", u"Ürün no: {0}", u"Fiyat: {0}", u"{0} ve üzeri", u"Fiyat kodu", u"Adet",
        u"1\u2013999", u"Sepete ekle", u"Sepete ekle: {0}", u"Sepeti görüntüle", u"Sepetimi boşalt"}},
    {"ja", "Japanese", {u"ショップ", u"品番：{0}", u"価格：{0}", u"{0}から", u"価格コード", u"数量", u"1\u2013999",
        u"カートに入れる", u"{0}をカートに入れる", u"カートを見る", u"カートを空にする"}},
    {"zh-Hans", "Chinese, Simplified", {u"商店", u"货号：{0}", u"价格：{0}", u"{0}起", u"价格代码", u"数量",
        u"1\u2013999", u"加入购物车", u"将{0}加入购物车", u"查看购物车", u"清空购物车"}},
    {"zh-Hant", "Chinese, Traditional", {u"商店", u"貨號：{0}", u"價格：{0}", u"{0}起", u"價格代碼", u"數量",
        u"1\u2013999", u"加入購物車", u"將{0}加入購物車", u"查看購物車", u"清空購物車"}},
    {"ko", "Korean", {u"상점", u"상품 번호: {0}", u"가격: {0}", u"{0}부터", u"가격 코드", u"수량", u"1\u2013999",
        u"장바구니에 담기", u"{0} 장바구니에 담기", u"장바구니 보기", u"장바구니 비우기"}},
    {"he", "Hebrew", {u"חנות", u"מק\u05F4ט: {0}", u"מחיר: {0}", u"החל מ-{0}", u"קוד מחיר", u"כמות",
        u"\u20661\u2013999\u2069", u"הוספה לסל", u"הוספה לסל: {0}", u"צפייה בסל הקניות", u"ריקון הסל"}},
    {"ar", "Arabic", {u"المتجر", u"رقم الصنف: {0}", u"السعر: {0}", u"ابتداءً من {0}", u"رمز السعر", u"الكمية",
        u"\u20661\u2013999\u2069", u"أضف إلى السلة", u"أضف إلى السلة: {0}", u"عرض سلة التسوق", u"إفراغ السلة"}},
};
// clang-format on

// The tag's subtags in lower case.
QStringList subtags(QStringView tag)
{
    // "de-CH" gives "de" and "ch". An empty tag gives one empty text, and "_" does not split.
    return tag.toString().toLower().split(u'-');
}

// The row a tag gets: its language's, "no" read as Norwegian Bokmal, Chinese by its script, else by its region
// (Taiwan, Hong Kong and Macao write Traditional); none for a language without one.
const Translation *translationfor(QStringView tag)
{
    // Only Chinese looks past the first part: "de-CH" and "de-AT" both get the "de" row.
    const QStringList parts = subtags(tag);
    QString language = parts.value(0);
    if (language == QLatin1String("no"))
        language = QStringLiteral("nb");
    if (language == QLatin1String("zh")) {
        bool traditional = false;
        // The first part that names a script or a Traditional region ends the search: "zh-Hans-HK"
        // is Simplified in spite of its region, "zh-TW" is Traditional, and "zh" or "zh-CN" stays
        // Simplified.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString &part = parts.at(i);
            if (part == QLatin1String("hans"))
                break;
            if (part == QLatin1String("hant") || part == QLatin1String("tw") || part == QLatin1String("hk") ||
                part == QLatin1String("mo")) {
                traditional = true;
                break;
            }
        }
        language = traditional ? QStringLiteral("zh-hant") : QStringLiteral("zh-hans");
    }
    // The table's tags are lowered too, or "zh-hans" would not match the row spelled "zh-Hans".
    const auto found = std::find_if(std::begin(translations), std::end(translations), [&](const Translation &t) {
        return QString::fromLatin1(t.tag).toLower() == language;
    });
    return found == std::end(translations) ? nullptr : found;
}
} // namespace

// Goes by the tag alone, not by the table: "fa" has no row, yet it runs right to left, and so its
// page gets English words in a right-to-left layout.
bool righttoleft(QStringView tag)
{
    const QStringList parts = subtags(tag);
    // A script subtag (four letters after the language) decides: Arabic, Hebrew, Thaana, Syriac, N'Ko, Adlam.
    static const QStringList rtlscripts{"arab", "hebr", "thaa", "syrc", "nkoo", "adlm"};
    // The script outweighs the language both ways: "az-Arab" runs right to left, "ar-Latn" does
    // not. A region is shorter than four characters, so "he-IL" goes on to the language list.
    if (parts.size() > 1 && parts.at(1).size() == 4)
        return rtlscripts.contains(parts.at(1));
    static const QStringList rtllanguages{"he", "iw", "ar", "fa", "ur", "yi", "ps", "dv", "ckb", "sd", "ug"};
    return rtllanguages.contains(parts.value(0));
}

// The attributes that mark fallback words as English. For "fa" they give the language and the
// direction, for a left-to-right language without a row the language only. The leading space lets
// them follow a tag's name directly.
QLatin1String PageWords::mark() const
{
    if (!english)
        return QLatin1String("");
    return rtl ? QLatin1String(" lang=\"en\" dir=\"ltr\"") : QLatin1String(" lang=\"en\"");
}

// Gathers what a page needs of its language: the words, passed through htmlattribute() once here,
// their direction and whether they are a fallback. phrase() reads the same rows but escapes
// nothing.
PageWords pagewords(const QString &lang)
{
    PageWords words;
    words.lang = lang.isEmpty() ? QStringLiteral("en") : lang;
    // Taken from words.lang, where an empty language has already become "en".
    words.rtl = righttoleft(words.lang);
    const Translation *row = translationfor(words.lang);
    // Tells that the language has no row, not that the words are English: for "en" it is false, so
    // mark() adds nothing.
    words.english = !row;
    // The English row has to stay first in the table; phrase() falls back on the same index.
    if (!row)
        row = &translations[0];
    for (int w = 0; w < int(Word::Count); ++w)
        words.words[w] = htmlattribute(QString::fromUtf16(row->words[w]));
    return words;
}

// "de-CH" gives "German (de)" and "zh-HK" gives "Chinese, Traditional (zh-Hant)". A language
// without a row gives an empty text, by which wordsnote() knows it.
QString translationname(const QString &lang)
{
    const Translation *row = translationfor(lang.isEmpty() ? QStringLiteral("en") : lang);
    return row ? QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row->name), QLatin1String(row->tag)) : QString();
}

QString wordsnote(const QString &lang)
{
    const QString tag = lang.isEmpty() ? QStringLiteral("en") : lang;
    const QString name = translationname(tag);
    // Brings its own space, so that nothing trails the note when the page runs left to right.
    const QString direction = righttoleft(tag) ? QStringLiteral(" The page runs right to left.") : QString();
    if (name.isEmpty())
        return QStringLiteral("The page's words: English, marked as English: there is no translation for \"%1\" "
                              "yet.%2")
            .arg(tag, direction);
    // Both texts go in with one arg() call, so a "%2" inside the first would not be replaced.
    return QStringLiteral("The page's words: %1.%2").arg(name, direction);
}

// In the table's order and spelling, English first. "no" is not among them, though
// translationfor() accepts it.
QStringList translationtags()
{
    QStringList tags;
    for (const Translation &t : translations)
        tags << QLatin1String(t.tag);
    return tags;
}

// One phrase as plain text: where "{0}" stands is up to the row, so "{0} alkaen" with "10" gives
// "10 alkaen".
QString phrase(Word word, const QString &lang, const QString &argument)
{
    const Translation *row = translationfor(lang.isEmpty() ? QStringLiteral("en") : lang);
    QString text = QString::fromUtf16((row ? row : &translations[0])->words[int(word)]);
    // A phrase without "{0}" comes back as it is, and the argument is dropped.
    return text.replace(QLatin1String("{0}"), argument);
}

} // namespace wizard

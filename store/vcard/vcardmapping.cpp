/*
 * Maps vCard properties to contact fields and back. A fixed table of entries pairs each Template
 * (property name, parameters for new lines, value kind, component-to-field pairs, component count)
 * with a Recognition that decides, by name and TYPE values, which card properties the template
 * takes. bind gives each property to the first unused matching entry, and values turns the bound
 * properties into a field map. rewrite keeps the card's raw lines except those whose fields
 * changed, which it re-encodes, and then appends lines for changed fields that no property held.
 * create writes a new 3.0 card, and line and quotedPrintableLine do the folding and encoding for
 * both.
 */
#include "store/vcard/vcardmapping.h"

#include <QDateTime>
#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

using TypeTest = std::function<bool(const QStringList &types)>;

// The default type test of a Recognition, which accepts any list of types.
bool any(const QStringList &)
{
    return true;
}

// Passes only when every wanted type is present. has({fax, work}) accepts {work, fax, voice} but
// not {fax}.
TypeTest has(std::initializer_list<QString> wanted)
{
    QStringList list(wanted);
    return [list](const QStringList &types) {
        return std::all_of(list.cbegin(), list.cend(),
                           [&](const QString &type) { return types.contains(type); });
    };
}

// Passes when none of the unwanted types is present, so a property with no types passes.
TypeTest hasNone(std::initializer_list<QString> unwanted)
{
    QStringList list(unwanted);
    return [list](const QStringList &types) {
        return std::none_of(list.cbegin(), list.cend(),
                            [&](const QString &type) { return types.contains(type); });
    };
}

// Which card properties a template takes: their names and the types they must carry.
struct Recognition
{
    QStringList names;
    TypeTest types = any;
};

struct Entry
{
    VCardMapping::Template pattern;
    Recognition recognition;
};

using Kind = VCardMapping::Kind;

// A Text template with one component, whose component 0 goes to the given field.
VCardMapping::Template text(const QString &name, const QString &field,
                            const QString &parameters = {})
{
    return {name, parameters, Kind::Text, {{0, field}}, 1};
}

// Built once on first call. The order matters: bind gives each property the first unused entry in
// this order, and templates() keeps the same order, so entry and template indices agree.
const QList<Entry> &entries()
{
    static const QList<Entry> list = [] {
        QList<Entry> result;
        result.append(Entry{{u"N"_s,
                             {},
                             Kind::Structured,
                             {{0, u"LastName"_s},
                              {1, u"FirstName"_s},
                              {2, u"MiddleName"_s},
                              {3, u"Title"_s},
                              {4, u"Suffix"_s}},
                             5},
                            {{u"N"_s}}});
        result.append(Entry{text(u"FN"_s, u"FullName"_s), {{u"FN"_s}}});
        result.append(Entry{
            {u"ORG"_s, {}, Kind::Structured, {{0, u"CompanyName"_s}, {1, u"Department"_s}}, 2},
            {{u"ORG"_s}}});
        result.append(Entry{text(u"TITLE"_s, u"JobTitle"_s), {{u"TITLE"_s}}});
        result.append(Entry{text(u"ROLE"_s, u"Profession"_s), {{u"ROLE"_s}}});
        result.append(Entry{text(u"NICKNAME"_s, u"NickName"_s), {{u"NICKNAME"_s}}});
        result.append(Entry{text(u"X-EVOLUTION-FILE-AS"_s, u"FileAs"_s),
                            {{u"X-EVOLUTION-FILE-AS"_s, u"X-FILE-AS"_s}}});
        // Three identical EMAIL entries. The card's first EMAIL fills Email1Address, the second
        // Email2Address and the third Email3Address. A fourth EMAIL stays unbound and is kept as
        // it is.
        for (int n = 1; n <= 3; ++n)
            result.append(Entry{text(u"EMAIL"_s, u"Email%1Address"_s.arg(n), u"TYPE=INTERNET"_s),
                                {{u"EMAIL"_s}}});
        for (int n = 1; n <= 3; ++n) {
            const QString name = u"X-QUILLMEND-EMAIL%1-DISPLAYNAME"_s.arg(n);
            result.append(Entry{text(name, u"Email%1DisplayName"_s.arg(n)), {{name}}});
        }
        // ADR component 1 is never mapped. An ADR typed both work and home goes to Business, a
        // second one like it goes to Home, and a third stays unbound, because Other refuses both
        // types.
        const struct
        {
            QString kind;
            QString parameters;
            TypeTest types;
        } addresses[] = {{u"Business"_s, u"TYPE=WORK"_s, has({u"work"_s})},
                         {u"Home"_s, u"TYPE=HOME"_s, has({u"home"_s})},
                         {u"Other"_s, u"TYPE=OTHER"_s, hasNone({u"work"_s, u"home"_s})}};
        for (const auto &address : addresses) {
            const QString prefix = address.kind + u"Address"_s;
            result.append(Entry{{u"ADR"_s,
                                 address.parameters,
                                 Kind::Structured,
                                 {{0, prefix + u"PostOfficeBox"_s},
                                  {2, prefix + u"Street"_s},
                                  {3, prefix + u"City"_s},
                                  {4, prefix + u"State"_s},
                                  {5, prefix + u"PostalCode"_s},
                                  {6, prefix + u"Country"_s}},
                                 7},
                                {{u"ADR"_s}, address.types}});
        }
        // Types that keep a TEL from being taken as the primary number.
        const QStringList special = {u"work"_s,  u"home"_s, u"cell"_s, u"mobile"_s, u"fax"_s,
                                     u"pager"_s, u"car"_s,  u"isdn"_s, u"other"_s,  u"x-other"_s};
        // The order settles overlaps. A TEL typed work and fax is taken by BusinessFaxNumber
        // before BusinessTelephoneNumber can take it. A second work fax falls to OtherFaxNumber,
        // and a second work voice number goes to Business2TelephoneNumber.
        const struct
        {
            QString field;
            QString parameters;
            TypeTest types;
        } phones[] = {
            {u"BusinessFaxNumber"_s, u"TYPE=WORK,FAX"_s, has({u"fax"_s, u"work"_s})},
            {u"HomeFaxNumber"_s, u"TYPE=HOME,FAX"_s, has({u"fax"_s, u"home"_s})},
            {u"OtherFaxNumber"_s, u"TYPE=FAX"_s, has({u"fax"_s})},
            {u"MobileTelephoneNumber"_s, u"TYPE=CELL"_s,
             [](const QStringList &types) {
                 return types.contains(u"cell"_s) || types.contains(u"mobile"_s);
             }},
            {u"PagerNumber"_s, u"TYPE=PAGER"_s, has({u"pager"_s})},
            {u"CarTelephoneNumber"_s, u"TYPE=CAR"_s, has({u"car"_s})},
            {u"ISDNNumber"_s, u"TYPE=ISDN"_s, has({u"isdn"_s})},
            {u"BusinessTelephoneNumber"_s, u"TYPE=WORK,VOICE"_s, has({u"work"_s})},
            {u"Business2TelephoneNumber"_s, u"TYPE=WORK,VOICE"_s, has({u"work"_s})},
            {u"HomeTelephoneNumber"_s, u"TYPE=HOME,VOICE"_s, has({u"home"_s})},
            {u"Home2TelephoneNumber"_s, u"TYPE=HOME,VOICE"_s, has({u"home"_s})},
            {u"OtherTelephoneNumber"_s, u"TYPE=X-OTHER"_s,
             [](const QStringList &types) {
                 return types.contains(u"other"_s) || types.contains(u"x-other"_s);
             }},
            {u"PrimaryTelephoneNumber"_s, u"TYPE=VOICE"_s,
             [special](const QStringList &types) {
                 return std::none_of(special.cbegin(), special.cend(),
                                     [&](const QString &type) { return types.contains(type); });
             }},
        };
        for (const auto &phone : phones)
            result.append(
                {text(u"TEL"_s, phone.field, phone.parameters), {{u"TEL"_s}, phone.types}});
        result.append(Entry{{u"CATEGORIES"_s, {}, Kind::Categories, {{0, u"Categories"_s}}, 1},
                            {{u"CATEGORIES"_s}}});
        result.append(Entry{{u"BDAY"_s, {}, Kind::Date, {{0, u"Birthday"_s}}, 1}, {{u"BDAY"_s}}});
        // Recognised under four names but written as X-ANNIVERSARY, or as ANNIVERSARY on a version
        // 4 card. X-GENDER is handled the same way.
        result.append(Entry{{u"X-ANNIVERSARY"_s, {}, Kind::Date, {{0, u"Anniversary"_s}}, 1},
                            {{u"ANNIVERSARY"_s, u"X-ANNIVERSARY"_s, u"X-EVOLUTION-ANNIVERSARY"_s,
                              u"X-MS-ANNIVERSARY"_s}}});
        result.append(Entry{{u"X-GENDER"_s, {}, Kind::Gender, {{0, u"Gender"_s}}, 1},
                            {{u"GENDER"_s, u"X-GENDER"_s}}});
        result.append(Entry{text(u"NOTE"_s, u"Body"_s), {{u"NOTE"_s}}});
        result.append(Entry{text(u"URL"_s, u"WebPage"_s), {{u"URL"_s}}});
        result.append(Entry{text(u"X-EVOLUTION-SPOUSE"_s, u"Spouse"_s),
                            {{u"X-EVOLUTION-SPOUSE"_s, u"X-SPOUSE"_s, u"X-MS-SPOUSE"_s}}});
        result.append(Entry{text(u"X-EVOLUTION-MANAGER"_s, u"ManagerName"_s),
                            {{u"X-EVOLUTION-MANAGER"_s, u"X-MANAGER"_s, u"X-MS-MANAGER"_s}}});
        result.append(Entry{text(u"X-EVOLUTION-ASSISTANT"_s, u"AssistantName"_s),
                            {{u"X-EVOLUTION-ASSISTANT"_s, u"X-ASSISTANT"_s, u"X-MS-ASSISTANT"_s}}});
        return result;
    }();
    return list;
}

// A distribution list keeps its name only; its members stay in the card.
const VCardMapping::Template &groupName()
{
    // Used for templateIndex -1: a group's FN goes to Subject.
    static const VCardMapping::Template pattern = text(u"FN"_s, u"Subject"_s);
    return pattern;
}

// Only on a version 4 card are X-ANNIVERSARY and X-GENDER renamed, to ANNIVERSARY and GENDER.
// Every other case keeps the template's name.
QString nameForNewProperty(const VCardMapping::Template &pattern, const QString &version)
{
    if (!version.startsWith(u'4'))
        return pattern.name;
    if (pattern.name == u"X-ANNIVERSARY")
        return u"ANNIVERSARY"_s;
    if (pattern.name == u"X-GENDER")
        return u"GENDER"_s;
    return pattern.name;
}

// Drops any time part after "T", then tries the extended and then the basic form.
// "1990-05-17T08:00" and "19900517" both give 17 May 1990. Anything else gives no date.
std::optional<QDate> parseDate(const QString &value)
{
    const QString datePart = value.trimmed().section(u'T', 0, 0);
    for (const QString &format : {u"yyyy-MM-dd"_s, u"yyyyMMdd"_s}) {
        const QDate date = QDate::fromString(datePart, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

// Rebuilds the parameter text of a property that is being rewritten. Each value that holds a
// comma, semicolon or colon is quoted, so a value "a,b" becomes "\"a,b\"", while TYPE=work,voice
// stays ;TYPE=work,voice.
QString parametersText(const VCardProperty &property)
{
    QString text;
    for (const VCardParameter &parameter : property.parameters) {
        const QString upper = parameter.name.toUpper();
        // What is written anew is UTF-8 and not quoted-printable.
        if (upper == u"CHARSET" ||
            (upper == u"ENCODING" && parameter.values.join(u',').toUpper() == u"QUOTED-PRINTABLE"))
            continue;
        // A version 2.1 bare QUOTED-PRINTABLE parameter, which has no value, is dropped too.
        if (parameter.values.isEmpty() && upper == u"QUOTED-PRINTABLE")
            continue;
        text += u';' + parameter.name;
        if (!parameter.values.isEmpty()) {
            QStringList values;
            for (const QString &value : parameter.values)
                values.append(value.contains(QRegularExpression(u"[,;:]"_s)) ? u'"' + value + u'"'
                                                                             : value);
            text += u'=' + values.join(u',');
        }
    }
    return text;
}

// Gives how many bytes the sequence that a lead byte starts takes: 0xC0 to 0xDF give 2, 0xE0 to
// 0xEF give 3, and 0xF0 to 0xF7 give 4. ASCII, continuation bytes and 0xF8 and above count as 1,
// so a malformed byte still moves the folding loop forward.
qsizetype utf8SequenceLength(char lead)
{
    const uchar byte = uchar(lead);
    if (byte >= 0xF0 && byte < 0xF8)
        return 4;
    if (byte >= 0xE0)
        return byte < 0xF0 ? 3 : 1;
    if (byte >= 0xC0)
        return 2;
    return 1;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// True for ENCODING=QUOTED-PRINTABLE in any case, or when quoted-printable appears among the
// property's types, as in a 2.1 bare parameter.
bool usesQuotedPrintable(const VCardProperty &property)
{
    return property.parameter(u"ENCODING").compare(u"QUOTED-PRINTABLE"_s, Qt::CaseInsensitive) ==
               0 ||
           property.types().contains(u"quoted-printable"_s);
}

// Version 2.1 escapes only the semicolons of structured values and carries line breaks as
// they are, in quoted-printable.
QString escapeFor(const QString &text, const QString &version)
{
    if (!version.startsWith(u"2."))
        return vcardEscape(text);
    QString escaped = text;
    return escaped.replace(u';', u"\\;"_s);
}

// Invalid variants and empty strings both count as empty, so valuesOf never stores a field without
// content.
bool isEmptyValue(const QVariant &value)
{
    return !value.isValid() || value.toString().isEmpty();
}

} // namespace

// Same order as entries(), so a Binding's templateIndex indexes both lists.
const QList<VCardMapping::Template> &VCardMapping::templates()
{
    static const QList<Template> list = [] {
        QList<Template> result;
        for (const Entry &entry : entries())
            result.append(entry.pattern);
        return result;
    }();
    return list;
}

// The fields of every entry, in table order. The group's Subject is not among them, because
// groupName is not an entry.
const QStringList &VCardMapping::contactFields()
{
    static const QStringList fields = [] {
        QStringList result;
        for (const Entry &entry : entries()) {
            for (const auto &field : entry.pattern.fields)
                result.append(field.second);
        }
        return result;
    }();
    return fields;
}

// A card is a group when a KIND or X-ADDRESSBOOKSERVER-KIND property says "group", ignoring case
// and surrounding spaces.
bool VCardMapping::isGroup(const VCardCard &card)
{
    for (const VCardProperty &property : card.properties) {
        if ((property.is(u"KIND") || property.is(u"X-ADDRESSBOOKSERVER-KIND")) &&
            property.value.trimmed().compare(u"group"_s, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// For a group, only the FN that indexOf finds is bound, with templateIndex -1 for groupName.
// Otherwise properties are walked in card order, and each one takes the first entry that is still
// unused, carries one of its names and passes its type test. Each entry is used at most once, so
// surplus properties stay unbound and rewrite copies them unchanged.
QList<VCardMapping::Binding> VCardMapping::bind(const VCardCard &card) const
{
    QList<Binding> bindings;
    if (isGroup(card)) {
        if (const int fn = card.indexOf(u"FN"); fn >= 0)
            bindings.append(Binding{fn, -1});
        return bindings;
    }
    QList<bool> used(entries().size(), false);
    for (int p = 0; p < card.properties.size(); ++p) {
        const VCardProperty &property = card.properties.at(p);
        const QStringList types = property.types();
        for (int t = 0; t < entries().size(); ++t) {
            const Entry &entry = entries().at(t);
            const bool named =
                std::any_of(entry.recognition.names.cbegin(), entry.recognition.names.cend(),
                            [&](const QString &name) { return property.is(name); });
            if (used.at(t) || !named || !entry.recognition.types(types))
                continue;
            used[t] = true;
            bindings.append(Binding{p, t});
            break;
        }
    }
    return bindings;
}

// Empty results are dropped by put, so a field that is missing from the map means the card had
// nothing for it. Structured values read a missing component as empty, so N "Doe;John" fills only
// LastName and FirstName. Dates become midnight date-times.
QVariantMap VCardMapping::valuesOf(const Template &pattern, const VCardProperty &property) const
{
    QVariantMap values;
    const auto put = [&](const QString &field, const QVariant &value) {
        if (!isEmptyValue(value))
            values.insert(field, value);
    };
    switch (pattern.kind) {
    case Kind::Text:
        put(pattern.fields.first().second, vcardUnescape(property.value));
        break;
    case Kind::Structured: {
        const QStringList components = vcardSplit(property.value);
        for (const auto &[index, field] : pattern.fields)
            put(field, vcardUnescape(components.value(index)));
        break;
    }
    case Kind::Date:
        if (const auto date = parseDate(property.value))
            put(pattern.fields.first().second, QDateTime(*date, QTime(0, 0)));
        break;
    case Kind::Categories: {
        QStringList categories;
        // For example, "a, b,,c" gives a, b and c, joined by mCategorySeparator.
        for (const QString &category : vcardSplit(property.value, u','))
            if (const QString trimmed = vcardUnescape(category).trimmed(); !trimmed.isEmpty())
                categories.append(trimmed);
        put(pattern.fields.first().second, categories.join(mCategorySeparator));
        break;
    }
    case Kind::Gender: {
        // Only the first component counts: M gives 2 and F gives 1. Any other value sets no field.
        const QString sex = vcardSplit(property.value).value(0).trimmed().toUpper();
        if (sex == u"M")
            values.insert(pattern.fields.first().second, 2);
        else if (sex == u"F")
            values.insert(pattern.fields.first().second, 1);
        break;
    }
    }
    return values;
}

// Merges the maps of all bound properties. insert overwrites a key that both maps have.
QVariantMap VCardMapping::values(const VCardCard &card) const
{
    QVariantMap values;
    for (const Binding &binding : bind(card)) {
        const Template &pattern =
            binding.templateIndex < 0 ? groupName() : templates().at(binding.templateIndex);
        values.insert(valuesOf(pattern, card.properties.at(binding.property)));
    }
    return values;
}

// Returns empty when there is nothing to write, so callers drop the line. A Structured value
// starts from the original's components, so unmapped ones survive. For example, ADR "PB;ext;Main
// St;Town;;;" with a new City value keeps "ext" in component 1.
QString VCardMapping::valueText(const Template &pattern, const VCardProperty *original,
                                const QVariantMap &current, const QString &version) const
{
    const QVariant first = current.value(pattern.fields.first().second);
    switch (pattern.kind) {
    case Kind::Text:
        return escapeFor(first.toString(), version);
    case Kind::Structured: {
        QStringList components = original ? vcardSplit(original->value) : QStringList();
        // Pads to the template's component count, so every mapped index exists.
        while (components.size() < pattern.components)
            components.append(QString());
        for (const auto &[index, field] : pattern.fields)
            components[index] = escapeFor(current.value(field).toString(), version);
        // When every component is empty, nothing is returned. A cleared name then removes the N
        // line instead of writing ";;;;".
        if (std::all_of(components.cbegin(), components.cend(),
                        [](const QString &component) { return component.isEmpty(); }))
            return {};
        return components.join(u';');
    }
    case Kind::Date: {
        const QDate date = first.toDateTime().date();
        if (!date.isValid())
            return {};
        // Keeps the original's form: basic yyyyMMdd when its value has no "-", otherwise extended.
        // A date with no original is basic only on a version 4 card.
        const bool basic = original ? !original->value.contains(u'-') : version.startsWith(u'4');
        return date.toString(basic ? u"yyyyMMdd"_s : u"yyyy-MM-dd"_s);
    }
    case Kind::Categories: {
        QStringList categories;
        // Both ";" and "," split the field, so "a;b, c" is written as "a,b,c".
        for (const QString &category :
             first.toString().split(QRegularExpression(u"[;,]"_s), Qt::SkipEmptyParts))
            if (!category.trimmed().isEmpty())
                categories.append(escapeFor(category.trimmed(), version));
        return categories.join(u',');
    }
    case Kind::Gender: {
        const int gender = first.toInt();
        // Only component 0 is replaced, and anything after ";" is kept. An original "M;" cleared
        // to 0 joins to ";", which counts as nothing, while "M;x" cleared gives ";x".
        const QString sex = gender == 2 ? u"M"_s : gender == 1 ? u"F"_s : QString();
        QStringList components = original ? vcardSplit(original->value) : QStringList{QString()};
        components[0] = sex;
        return components.join(u';') == u";" ? QString() : components.join(u';');
    }
    }
    return {};
}

// Joins group, name, parameters and value, then folds the UTF-8 bytes. A break goes in before any
// sequence that would push the line past its limit, and each continuation starts with a space. A
// 100-octet ASCII line gives 75 octets, then a space and the remaining 25.
QByteArray VCardMapping::line(const QString &group, const QString &name, const QString &parameters,
                              const QString &value, const QByteArray &lineEnd)
{
    const QString text =
        (group.isEmpty() ? QString() : group + u'.') + name + parameters + u':' + value;
    const QByteArray utf8 = text.toUtf8();
    // Folded at 75 octets, never inside a UTF-8 sequence.
    QByteArray folded;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < utf8.size();) {
        // min keeps a sequence cut off at the end of the text inside the array.
        const qsizetype length = std::min(utf8SequenceLength(utf8.at(i)), utf8.size() - i);
        // The first line holds 75 octets; later ones 74 after their leading space.
        const qsizetype limit = lineStart == 0 ? 75 : 74;
        // i > lineStart puts at least one sequence on every line, so the loop always advances.
        if (i > lineStart && i + length - lineStart > limit) {
            folded += utf8.mid(lineStart, i - lineStart) + lineEnd + ' ';
            lineStart = i;
        }
        i += length;
    }
    folded += utf8.mid(lineStart) + lineEnd;
    return folded;
}

QByteArray VCardMapping::quotedPrintableLine(const QString &group, const QString &name,
                                             const QString &parameters, const QString &value,
                                             const QByteArray &lineEnd)
{
    QByteArray result =
        ((group.isEmpty() ? QString() : group + u'.') + name + parameters + u':').toUtf8();
    // The header's octets count toward the first line, so a long header leaves less room on it for
    // the value.
    qsizetype lineLength = result.size();
    const QByteArray utf8 = value.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char byte = utf8.at(i);
        // A space is plain only when it is not the last byte, so a trailing space becomes =20.
        // Bytes outside printable ASCII, and "=" itself, become two upper-case hex digits: a line
        // feed becomes =0A.
        const bool plain =
            (byte > ' ' && byte <= '~' && byte != '=') || (byte == ' ' && i + 1 < utf8.size());
        QByteArray token =
            plain ? QByteArray(1, byte)
                  : '=' + QByteArray::number(uchar(byte), 16).toUpper().rightJustified(2, '0');
        // Soft line breaks keep lines at 75 octets, the "=" included.
        if (lineLength + token.size() > 74) {
            result += '=' + lineEnd;
            lineLength = 0;
        }
        // A line that begins with a space would read as a folded one.
        if (lineLength == 0 && byte == ' ')
            token = "=20";
        result += token;
        lineLength += token.size();
    }
    return result + lineEnd;
}

// Cards that are not version 2.x are written plainly through line(). On 2.x, a value with a line
// break is always encoded, and a non-ASCII value is encoded when this property or any property of
// the card was quoted-printable. On a card without quoted-printable, "Müller" is written raw with
// CHARSET=UTF-8.
QByteArray VCardMapping::propertyLine(const VCardCard &card, const QString &group,
                                      const QString &name, const QString &parameters,
                                      const QString &value, bool quotedPrintable)
{
    if (!card.version.startsWith(u"2."))
        return line(group, name, parameters, value, card.lineEnd);
    // Version 2.1 knows only ASCII unless a property names its character set, and carries
    // line breaks only in an encoded value; the card's own encoding is kept.
    const bool lineBreak = value.contains(u'\n') || value.contains(u'\r');
    const bool cardEncoded =
        std::any_of(card.properties.cbegin(), card.properties.cend(), usesQuotedPrintable);
    const bool encode = lineBreak || ((quotedPrintable || cardEncoded) && !isAscii(value));
    QString written = parameters;
    if (!isAscii(value))
        written += u";CHARSET=UTF-8"_s;
    if (!encode)
        return line(group, name, written, value, card.lineEnd);
    // Any ENCODING parameter already in the text is removed first, so the line names exactly one
    // encoding.
    static const QRegularExpression otherEncoding(u";ENCODING=[^;:]*"_s,
                                                  QRegularExpression::CaseInsensitiveOption);
    written.remove(otherEncoding);
    written += u";ENCODING=QUOTED-PRINTABLE"_s;
    return quotedPrintableLine(group, name, written, value, card.lineEnd);
}

// A property line is kept byte for byte unless it is bound to a template for which some field
// differs between before and current. A changed line is rebuilt with its own group, name and
// remaining parameters, and dropped when its new value is empty. For a non-group card, each
// unbound template whose fields changed gets a new line before the card's end.
QByteArray VCardMapping::rewrite(const VCardCard &card, const QVariantMap &before,
                                 const QVariantMap &current) const
{
    const auto changed = [&](const Template &pattern) {
        return std::any_of(pattern.fields.cbegin(), pattern.fields.cend(), [&](const auto &field) {
            return before.value(field.second) != current.value(field.second);
        });
    };
    const QList<Binding> bindings = bind(card);
    QMap<int, int> templateOfProperty;
    // Shifted by one, so that index 0 marks the group template -1.
    QList<bool> bound(templates().size() + 1, false);
    for (const Binding &binding : bindings) {
        templateOfProperty.insert(binding.property, binding.templateIndex);
        bound[binding.templateIndex + 1] = true;
    }

    QByteArray result = card.beginRaw;
    for (int p = 0; p < card.properties.size(); ++p) {
        const VCardProperty &property = card.properties.at(p);
        const auto found = templateOfProperty.constFind(p);
        const Template *pattern = found == templateOfProperty.cend() ? nullptr
                                  : *found < 0                       ? &groupName()
                                                                     : &templates().at(*found);
        if (!pattern || !changed(*pattern)) {
            result += property.raw;
            continue;
        }
        const QString value = valueText(*pattern, &property, current, card.version);
        if (!value.isEmpty())
            result += propertyLine(card, property.group, property.name, parametersText(property),
                                   value, usesQuotedPrintable(property));
    }
    if (!isGroup(card)) {
        for (int t = 0; t < templates().size(); ++t) {
            const Template &pattern = templates().at(t);
            if (bound.at(t + 1) || !changed(pattern))
                continue;
            const QString value = valueText(pattern, nullptr, current, card.version);
            if (!value.isEmpty())
                result += propertyLine(card, {}, nameForNewProperty(pattern, card.version),
                                       pattern.parameters.isEmpty() ? QString()
                                                                    : u';' + pattern.parameters,
                                       value, false);
        }
    }
    return result + card.endRaw;
}

// Writes a 3.0 card with CRLF line ends: PRODID, then UID when one is given, then either the group
// form or one line per template that has a value. A group writes Subject as both FN and N. A
// contact whose map has no FullName key gets an empty FN line.
QByteArray VCardMapping::create(const QVariantMap &current, const QString &uid, bool group) const
{
    const QByteArray lineEnd = "\r\n";
    QByteArray result = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    result += line({}, u"PRODID"_s, {}, u"-//Quillmend//Quillmend//EN"_s, lineEnd);
    if (!uid.isEmpty())
        result += line({}, u"UID"_s, {}, vcardEscape(uid), lineEnd);
    if (group) {
        result += line({}, u"X-ADDRESSBOOKSERVER-KIND"_s, {}, u"group"_s, lineEnd);
        result +=
            line({}, u"FN"_s, {}, vcardEscape(current.value(u"Subject"_s).toString()), lineEnd);
        // Version 3.0 requires N.
        result +=
            line({}, u"N"_s, {}, vcardEscape(current.value(u"Subject"_s).toString()), lineEnd);
    } else {
        for (const Template &pattern : templates()) {
            // Values are formatted by 3.0 rules: full escaping and extended dates.
            const QString value = valueText(pattern, nullptr, current, u"3.0"_s);
            if (!value.isEmpty())
                result += line({}, pattern.name,
                               pattern.parameters.isEmpty() ? QString() : u';' + pattern.parameters,
                               value, lineEnd);
        }
        if (!current.contains(u"FullName"_s))
            result += line({}, u"FN"_s, {}, QString(), lineEnd);
    }
    return result + "END:VCARD\r\n";
}

} // namespace quillmend::store

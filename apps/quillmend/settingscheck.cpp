/*
 * Checks and normalises values for setting keys against the table from allSettingKeys before they
 * are stored. findSettingKey matches application, section and name without regard to case, after
 * turning "/" into "\" in the application. checkedSettingValue uses that entry to parse the value
 * by its kind and, for text and window-state keys, to match it against fixedValues. A key missing
 * from the table passes unchanged unless its application is App::Own; then the error names the
 * nearest keys, ranked by closestKeys with distance. allowedValues and defaultText give listings
 * the same forms the check accepts.
 */
#include "apps/quillmend/settingscheck.h"

#include "core/settings.h"
#include "engine/nameorder.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// Case-insensitive comparison, used by the lookups so that typed capitals do not matter.
bool same(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Compares the three parts with ==, not with same().
bool isKey(const SettingKey &key, const SettingKey &other)
{
    return key.application == other.application && key.section == other.section &&
           key.name == other.name;
}

// Joins the parts with backslashes: application A, section S and name N give "A\S\N".
QString fullName(const SettingKey &key)
{
    return key.application.toString() + u'\\' + key.section.toString() + u'\\' +
           key.name.toString();
}

// Edit distance without regard to case, for naming the keys a typo probably meant.
qsizetype distance(QStringView a, QStringView b)
{
    // Two rows of the edit table suffice: previous holds row i-1 and current holds row i. The swap
    // at the end of each row leaves the newest row in previous, so the result is read from there.
    // For example, "colr" against "Color" gives 1, one insertion with case ignored.
    QList<qsizetype> previous(b.size() + 1);
    QList<qsizetype> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // Column 0 of row i costs i deletions.
        current[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const bool equal = a[i - 1].toCaseFolded() == b[j - 1].toCaseFolded();
            // The cheapest of a deletion, an insertion or a substitution; the substitution is free
            // when the two characters fold to the same one.
            current[j] =
                std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (equal ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The three keys of the own application closest to the given section and key.
QStringList closestKeys(const QString &section, const QString &key)
{
    struct Candidate
    {
        qsizetype distance;
        QString name;
    };
    QList<Candidate> candidates;
    for (const SettingKey &entry : allSettingKeys()) {
        if (entry.application != App::Own)
            continue;
        // A key in another section costs 2 extra. So a name at distance 1 in the typed section
        // (cost 1) ranks above the same name in another section (cost 2).
        const qsizetype sectionCost = same(entry.section, section) ? 0 : 2;
        candidates.append({distance(key, entry.name) + sectionCost, fullName(entry)});
    }
    // The stable sort keeps table order among equal costs, so ties come out the same on every run.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.distance < b.distance; });
    QStringList names;
    // Gives fewer than three names when the own application has fewer keys.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, candidates.size()); ++i)
        names << candidates[i].name;
    return names;
}

// The spellings below are compared without case, then the two boolText words exactly. For example,
// "YES" gives true and "maybe" gives nullopt.
std::optional<bool> booleanOf(const QString &value)
{
    static constexpr QStringView trueWords[] = {u"true", u"wahr", u"yes", u"1"};
    static constexpr QStringView falseWords[] = {u"false", u"falsch", u"no", u"0"};
    for (QStringView word : trueWords) {
        if (same(word, value))
            return true;
    }
    for (QStringView word : falseWords) {
        if (same(word, value))
            return false;
    }
    if (value == Settings::boolText(true))
        return true;
    if (value == Settings::boolText(false))
        return false;
    return std::nullopt;
}

// Fixed sets of values by key; the others take any text of their form.
QStringList fixedValues(const SettingKey &key)
{
    // The name-order keys take the labels that nameOrderLabels gives for each language.
    if (isKey(key, Key::Selection))
        return {u"Selection"_s, u"Folder"_s, u"Folders"_s, u"Store"_s, u"Outlook"_s};
    if (isKey(key, Key::ComboBoxSequenceGerman))
        return nameOrderLabels(u"German"_s);
    if (isKey(key, Key::ComboBoxSequenceEnglish))
        return nameOrderLabels(u"English"_s);
    if (isKey(key, Key::ComboBoxPreview))
        return {u"Notepad"_s, u"Internet Explorer"_s};
    if (isKey(key, Key::Language))
        return {u"German"_s, u"English"_s};
    // These are numbers as text. An Integer key's parsed value is compared as text, so " 02"
    // becomes "2" and matches.
    if (isKey(key, Key::MultiPage))
        return {u"0"_s, u"1"_s, u"2"_s};
    // Window-state keys take "visible" or the empty string.
    if (key.kind == SettingKind::WindowState)
        return {u"visible"_s, QString()};
    return {};
}

// Builds a message such as: A\S\N takes a whole number, not "x".
Error invalid(const SettingKey &key, const QString &value, const QString &expected)
{
    return Error{ErrorKind::InvalidValue,
                 u"%1 takes %2, not \"%3\""_s.arg(fullName(key), expected, value)};
}

} // namespace

QString normalisedApplication(const QString &application)
{
    // Works on a copy, so "A/B" becomes "A\B" and the argument is left as it was.
    return QString(application).replace(u'/', u'\\');
}

const SettingKey *findSettingKey(const QString &application, const QString &section,
                                 const QString &key)
{
    // Normalises again so that callers may pass either spelling.
    const QString app = normalisedApplication(application);
    for (const SettingKey &entry : allSettingKeys()) {
        if (same(entry.application, app) && same(entry.section, section) && same(entry.name, key))
            return &entry;
    }
    return nullptr;
}

QStringList allowedValues(const SettingKey &key)
{
    // Booleans have no fixedValues entry; their set is the two boolText words.
    if (key.kind == SettingKind::Boolean)
        return {Settings::boolText(true), Settings::boolText(false)};
    return fixedValues(key);
}

QString defaultText(const SettingKey &key)
{
    // Boolean defaults go through boolText, so they read like the stored values.
    if (key.kind == SettingKind::Boolean)
        return Settings::boolText(key.defaultBool);
    return key.defaultText.toString();
}

Result<QString> checkedSettingValue(const QString &application, const QString &section,
                                    const QString &key, const QString &value)
{
    const QString app = normalisedApplication(application);
    const SettingKey *entry = findSettingKey(app, section, key);
    if (!entry) {
        // A key of another application is stored exactly as typed.
        if (!same(app, App::Own))
            return value;
        return Error{
            ErrorKind::InvalidValue,
            u"%1\\%2\\%3 is not a setting of Quillmend; closest: %4"_s.arg(
                App::Own.toString(), section, key, closestKeys(section, key).join(u", "_s))};
    }
    switch (entry->kind) {
    case SettingKind::Boolean:
        // Any accepted spelling is rewritten, so "1" is stored as boolText(true).
        if (const auto parsed = booleanOf(value))
            return Settings::boolText(*parsed);
        return invalid(*entry, value, u"True or False (also Wahr/Falsch, yes/no, 1/0)"_s);
    case SettingKind::Integer: {
        bool ok = false;
        // Surrounding spaces are allowed, and the stored text is the parsed number: " 007" is
        // stored as "7".
        const int number = value.trimmed().toInt(&ok);
        if (!ok)
            return invalid(*entry, value, u"a whole number"_s);
        const QStringList fixed = fixedValues(*entry);
        if (!fixed.isEmpty() && !fixed.contains(QString::number(number)))
            return invalid(*entry, value, u"one of "_s + fixed.join(u", "_s));
        // A journal kept for no run or no day could never be undone.
        if ((isKey(*entry, Key::JournalKeepRuns) || isKey(*entry, Key::JournalKeepDays)) &&
            number < 1)
            return invalid(*entry, value, u"a whole number of 1 or more"_s);
        return QString::number(number);
    }
    // Text and window-state keys go on to the fixed-set check below.
    case SettingKind::Text:
    case SettingKind::WindowState:
        break;
    }
    const QStringList fixed = fixedValues(*entry);
    // Keys without a fixed set take any text unchanged.
    if (fixed.isEmpty())
        return value;
    for (const QString &allowed : fixed) {
        // The match ignores case but returns the table's spelling, so "folder" is stored as
        // "Folder".
        if (same(allowed, value))
            return allowed;
    }
    QStringList shown;
    for (const QString &allowed : fixed)
        shown << (allowed.isEmpty() ? u"\"\""_s : u'"' + allowed + u'"');
    return invalid(*entry, value, u"one of "_s + shown.join(u", "_s));
}

} // namespace quillmend::cli

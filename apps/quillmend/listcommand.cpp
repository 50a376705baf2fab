/*
 * Lists the contacts of one folder: the --folder given, or the profile's default Contacts folder.
 * Each item is visited through forEachItem, and items that are not contacts are skipped.
 * filledProperties keeps only properties holding a real value. jsonOf or textOf then renders each
 * value, as one JSON object per line or as a block headed by the subject.
 */
#include "apps/quillmend/commandline.h"
#include "apps/quillmend/terminaltext.h"

#include "core/host/folder.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/host/properties.h"
#include "store/folderlocator.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// The properties of a contact that hold a value, built-in ones first, then user fields.
QList<std::pair<QString, QVariant>> filledProperties(const host::ItemPtr &item)
{
    QList<std::pair<QString, QVariant>> filled;
    const auto all = item->ItemProperties();
    // Properties are indexed from 1 to Count inclusive. A property or value that fails to read is
    // skipped rather than ending the listing.
    for (int i = 1; i <= all->Count(); ++i) {
        const Result<std::shared_ptr<host::ItemProperty>> property = all->Item(i);
        if (!property)
            continue;
        const Result<QVariant> value = (*property)->Value();
        if (!value || !value->isValid())
            continue;
        // A date equal to the host's no-date marker counts as empty. Other values are dropped when
        // their text is empty or they are the Int 0. A Bool false still prints, since its text
        // "false" is not empty.
        if (value->typeId() == QMetaType::QDateTime) {
            if (host::isNoDate(value->toDateTime()))
                continue;
        } else if (value->toString().isEmpty() ||
                   (value->typeId() == QMetaType::Int && value->toInt() == 0)) {
            continue;
        }
        filled.append({(*property)->Name(), *value});
    }
    return filled;
}

// Int and Bool keep their JSON types. A date becomes a full ISO date-time. Anything else is
// written as a string.
QJsonValue jsonOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString();
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    // Dates show only their day, for example 2024-05-01. Line breaks become a literal \n so each
    // property stays on one line. CRLF is replaced first; otherwise a stray \r would be left
    // before the \n.
    return value.toString().replace(u"\r\n"_s, u"\\n"_s).replace(u'\n', u"\\n"_s);
}

} // namespace

// Every contact of a folder with its properties: a block per contact, or with --json one
// object a line.
int runList(CommandContext &context)
{
    const QString command = u"list"_s;
    const PreparedCommand prepared =
        prepareCommand(context, command, {u"--folder"_s}, {u"--json"_s}, 0, false,
                       store::StoreSession::Purpose::Reading);
    if (prepared.exitCode != ExitCode::Done)
        return prepared.exitCode;
    const auto &line = prepared.line;
    const auto &host = prepared.host;
    Result<host::FolderPtr> folder =
        line->has(u"--folder"_s)
            ? store::FolderLocator::find(*host->session(), line->value(u"--folder"_s))
            : host->session()->GetDefaultFolder(host::DefaultFolder::Contacts);
    if (!folder)
        return failure(context, command, folder.error().description);
    Result<host::ItemsPtr> items = (*folder)->Items();
    if (!items)
        return failure(context, command, items.error().description);
    const bool json = line->has(u"--json"_s);
    // Returning true keeps the walk going past non-contacts.
    Status walked = host::forEachItem(**items, [&](const host::ItemPtr &item) {
        if (item->Class() != host::ItemClass::Contact)
            return true;
        const auto properties = filledProperties(item);
        if (json) {
            QJsonObject object;
            for (const auto &[name, value] : properties)
                object.insert(name, jsonOf(value));
            context.out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        } else {
            context.out << terminalText(item->Subject().valueOr({})) << '\n';
            for (const auto &[name, value] : properties)
                context.out << "  " << terminalText(name) << ": " << terminalText(textOf(value))
                            << '\n';
        }
        return true;
    });
    // A failure part-way leaves the contacts already printed on the output.
    if (!walked)
        return failure(context, command, walked.error().description);
    return ExitCode::Done;
}

} // namespace quillmend::cli

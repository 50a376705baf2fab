/*
 * Writes each previewed contact block, then the closing summary, as one compact JSON object per
 * line on a shared text stream. add() builds the changes array in the order fieldWrites() gives
 * it. Both add() and writeSummary() pass their object to writeLine(), and only writeLine() changes
 * mStatus. Once a write fails, every later line is dropped, and add() keeps returning that first
 * error.
 */
#include "batch/previewjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace quillmend {

Status PreviewJsonWriter::add(const ChangeBlock &block)
{
    QJsonArray changes;
    for (const FieldWrite &write : fieldWrites(block))
        changes.append(QJsonObject{
            {u"field"_s, write.field}, {u"old"_s, write.oldValue}, {u"new"_s, write.newValue}});
    const QJsonObject object{{u"kind"_s, u"contact"_s},
                             {u"entryId"_s, block.entryId},
                             {u"store"_s, block.storeName},
                             {u"folder"_s, block.folderName},
                             {u"changes"_s, changes}};
    writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return mStatus;
}

void PreviewJsonWriter::writeSummary(const PreviewSummary &summary)
{
    const QJsonObject object{{u"kind"_s, u"summary"_s},
                             {u"visited"_s, summary.visited},
                             {u"toChange"_s, summary.toChange},
                             {u"report"_s, summary.reportPath},
                             {u"outcome"_s, summary.outcome}};
    writeLine(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void PreviewJsonWriter::writeLine(const QByteArray &json)
{
    if (!mStatus)
        return;
    mOut << QString::fromUtf8(json) << '\n';
    // Flushing after each line makes the stream status describe this line's write, so a failure is
    // caught at the object that caused it.
    mOut.flush();
    if (mOut.status() != QTextStream::Ok)
        mStatus = Error{ErrorKind::WriteFailed, u"Cannot write the JSON preview"_s};
}

} // namespace quillmend

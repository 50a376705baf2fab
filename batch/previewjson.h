#pragma once

#include "core/error.h"
#include "engine/changeblocksink.h"

#include <QTextStream>

namespace quillmend {

// The end of a preview as the machine-readable form states it.
struct PreviewSummary
{
    qint32 visited = 0;
    qint32 toChange = 0;
    QString reportPath;
    QString outcome; // "finished", "cancelled", "failed" or "refused"
};

// The machine-readable preview: one compact JSON object a line for each contact to change,
// {"kind":"contact","entryId":..,"store":..,"folder":..,"changes":[{"field":..,"old":..,
// "new":..},...]} with the changes in the order a run writes them, and a closing
// {"kind":"summary",...}. The first failed write is kept; later ones are not tried.
class PreviewJsonWriter final : public ChangeBlockSink
{
public:
    explicit PreviewJsonWriter(QTextStream &out)
        : mOut(out)
    {}

    [[nodiscard]] Status add(const ChangeBlock &block) override;
    void writeSummary(const PreviewSummary &summary);

    // Whether every object reached the stream.
    [[nodiscard]] const Status &status() const { return mStatus; }

private:
    void writeLine(const QByteArray &json);

    QTextStream &mOut;
    Status mStatus;
};

} // namespace quillmend

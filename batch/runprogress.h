#pragma once

#include <QString>
#include <QtGlobal>

namespace quillmend {

// What a run shows while it walks its scope: the progress window on the desktop, a
// progress bar on the terminal. `processEvents` is where the user gets a chance to cancel;
// it may set stopRequested.
class RunProgress
{
public:
    virtual ~RunProgress() = default;
    virtual void setStoreLine(const QString &text) = 0;
    virtual void setFolderLine(const QString &text) = 0;
    virtual void setContactLine(const QString &text) = 0;
    virtual void setProcessLine(const QString &text) = 0;
    virtual void setMaximum(qint32 maximum) = 0;
    [[nodiscard]] virtual qint32 maximum() const = 0;
    virtual void setValue(qint32 value) = 0;
    virtual void processEvents() = 0;
};

// Remembers the lines and the bar; for runs nobody watches, and for tests.
class RecordingProgress : public RunProgress
{
public:
    void setStoreLine(const QString &text) override { storeLine = text; }
    void setFolderLine(const QString &text) override { folderLine = text; }
    void setContactLine(const QString &text) override { contactLine = text; }
    void setProcessLine(const QString &text) override { processLine = text; }
    void setMaximum(qint32 value) override { barMaximum = value; }
    [[nodiscard]] qint32 maximum() const override { return barMaximum; }
    void setValue(qint32 value) override { barValue = value; }
    void processEvents() override {}

    QString storeLine, folderLine, contactLine, processLine;
    qint32 barMaximum = 0;
    qint32 barValue = 0;
};

} // namespace quillmend

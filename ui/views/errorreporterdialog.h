#pragma once

#include "core/errorreporter.h"

#include <functional>

class QMessageBox;

namespace quillmend::ui {

// The desktop's error reporter: a dialog that shows the procedure, the error number, its
// description and the line, and lets the user end the procedure or go on with the next step.
class ErrorReporterDialog final : public ErrorReporter
{
public:
    explicit ErrorReporterDialog(std::function<QString()> language);

    bool ErrHandler(const QString &source, const QString &description, long number,
                    int line) override;

    // The box as it is shown, for a caller that runs it itself.
    static void fill(QMessageBox &box, const QString &language, const QString &source,
                     const QString &description, long number, int line);

private:
    std::function<QString()> mLanguage;
};

} // namespace quillmend::ui

#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace quillmend::desk {

enum class UnsavedEditsAnswer
{
    Save,
    Discard,
    Cancel,
};

// The question every desktop program asks before edits would be lost: save them, drop them,
// or go back to the window. Escape and the close box of the question go back (Cancel), so
// that a slip of the hand loses nothing.
class UnsavedEditsQuestion
{
    Q_DECLARE_TR_FUNCTIONS(UnsavedEditsQuestion)

public:
    [[nodiscard]] static UnsavedEditsAnswer ask(QWidget *parent, const QString &itemName);
    // The object name of the question's box, by which tests and tools find it.
    static constexpr QStringView ObjectName = u"UnsavedEditsQuestion";
};

} // namespace quillmend::desk

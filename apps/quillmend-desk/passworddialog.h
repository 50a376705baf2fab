#pragma once

#include "apps/quillmend-desk/serverconnections.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace quillmend::desk {

// Asks for the password of an account on a CardDAV server. What is typed is never shown and
// lives only as long as the desk needs it, unless the user keeps it in the keyring.
class PasswordDialog final : public QDialog
{
    Q_OBJECT

public:
    PasswordDialog(const PasswordRequest &request, QWidget *parent = nullptr);

    [[nodiscard]] PasswordAnswer answer() const;

    // Runs the dialog; null when the user cancelled.
    [[nodiscard]] static std::optional<PasswordAnswer> ask(const PasswordRequest &request,
                                                           QWidget *parent = nullptr);
    // The object name of the dialog, by which tests and tools find it.
    static constexpr QStringView ObjectName = u"PasswordDialog";

private:
    QLineEdit *mPassword = nullptr;
    QCheckBox *mKeep = nullptr;
    bool mOfferKeyring = false;
};

} // namespace quillmend::desk

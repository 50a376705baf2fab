/*
 * Builds a modal password prompt from a PasswordRequest: a label naming the account and server, an
 * optional problem text, a masked field, and a keyring check box shown only when the request
 * offers the keyring. Connect accepts and Work offline rejects; ask runs the dialog and turns
 * every rejection into nullopt.
 */
#include "apps/quillmend-desk/passworddialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

PasswordDialog::PasswordDialog(const PasswordRequest &request, QWidget *parent)
    : QDialog(parent)
    , mOfferKeyring(request.offerKeyring)
{
    // Taken from the class constant, so tests find the dialog by the same name.
    setObjectName(ObjectName.toString());
    setWindowTitle(tr("Quillmend Desk"));
    auto *layout = new QVBoxLayout(this);
    auto *asked = new QLabel(
        tr("The password of %1 for the address books at %2:").arg(request.user, request.url), this);
    asked->setObjectName(u"LabelAccount"_s);
    // The account's name and address and the server's answer are text, never HTML.
    asked->setTextFormat(Qt::PlainText);
    asked->setWordWrap(true);
    layout->addWidget(asked);
    // The problem label exists only when the request carries text.
    if (!request.problem.isEmpty()) {
        auto *problem = new QLabel(request.problem, this);
        problem->setObjectName(u"LabelProblem"_s);
        problem->setTextFormat(Qt::PlainText);
        problem->setWordWrap(true);
        layout->addWidget(problem);
    }
    mPassword = new QLineEdit(this);
    mPassword->setObjectName(u"Password"_s);
    mPassword->setEchoMode(QLineEdit::Password);
    layout->addWidget(mPassword);
    mKeep = new QCheckBox(tr("&Keep it in the desktop's keyring"), this);
    mKeep->setObjectName(u"CheckBoxKeepInKeyring"_s);
    mKeep->setVisible(request.offerKeyring);
    layout->addWidget(mKeep);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Connect"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"ButtonConnect"_s);
    // Cancel, Escape and closing the window all reject, so ask returns nullopt.
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Work &offline"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"ButtonOffline"_s);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PasswordAnswer PasswordDialog::answer() const
{
    // Keeping is true only when the keyring was offered and the box ticked; a hidden box never
    // asks to keep the password.
    return PasswordAnswer{mPassword->text(), mOfferKeyring && mKeep->isChecked()};
}

std::optional<PasswordAnswer> PasswordDialog::ask(const PasswordRequest &request, QWidget *parent)
{
    // The dialog lives on the stack until ask returns; the answer is copied out before then.
    PasswordDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.answer();
}

} // namespace quillmend::desk

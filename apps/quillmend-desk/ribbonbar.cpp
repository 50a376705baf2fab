/*
 * Builds one tab for each RibbonTabLayout, each holding a row of framed groups whose buttons come
 * from the add-ins' custom UI definitions; the Home tab gets a New group of the shell's own
 * actions first. A button's picture is fetched from its add-in once, while building. A click calls
 * the add-in's action callback, and a failure is shown in an error message box.
 */
#include "apps/quillmend-desk/ribbonbar.h"

#include "core/dialogservice.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRibbon, "quillmend.desk.ribbon")

namespace quillmend::desk {

namespace {

QString shownText(const QString &label)
{
    // Qt reads a single ampersand as a mnemonic marker; doubling it shows it as text, e.g. "Save &
    // Close" becomes "Save && Close".
    return QString(label).replace(u'&', u"&&"_s);
}

// A group as the ribbon draws it: its buttons in a row, its label centred below them.
QFrame *groupBox(const QString &id, const QString &label, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(id);
    box->setFrameShape(QFrame::StyledPanel);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(4, 2, 4, 2);
    auto *buttons = new QHBoxLayout;
    column->addLayout(buttons, 1);
    auto *caption = new QLabel(shownText(label), box);
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignHCenter);
    caption->setEnabled(false);
    column->addWidget(caption);
    return box;
}

void addButton(QFrame &box, QWidget *button)
{
    // Depends on groupBox's layout, where item 0 of the column is the button row; adding anything
    // above that row in groupBox would break this cast.
    static_cast<QBoxLayout *>(box.layout()->itemAt(0)->layout())->addWidget(button);
}

} // namespace

RibbonBar::RibbonBar(const QList<RibbonTabLayout> &tabs,
                     QList<std::shared_ptr<addin::RibbonExtensibility>> addIns,
                     const QList<QAction *> &homeActions, QWidget *parent)
    : QTabWidget(parent)
    , mAddIns(std::move(addIns))
{
    setObjectName(u"Ribbon"_s);
    setDocumentMode(true);
    for (const RibbonTabLayout &tab : tabs) {
        auto *page = new QWidget(this);
        page->setObjectName(tab.key);
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(4, 4, 4, 4);
        // The shell's actions go first on the Home tab, and only when any are given.
        if (tab.key == u"mso:TabHome" && !homeActions.isEmpty()) {
            QFrame *box = groupBox(u"GroupDesk"_s, tr("New"), page);
            for (QAction *action : homeActions) {
                auto *button = new QToolButton(box);
                button->setDefaultAction(action);
                button->setObjectName(action->objectName());
                button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                addButton(*box, button);
            }
            row->addWidget(box);
        }
        for (const RibbonGroupLayout &group : tab.groups) {
            QFrame *box = groupBox(group.group.id, group.group.label, page);
            for (const CustomUiButton &button : group.group.buttons)
                addButton(*box, buttonOf(group, button, box));
            row->addWidget(box);
        }
        // The stretch keeps the groups packed at the left.
        row->addStretch(1);
        addTab(page, shownText(tab.label));
    }
}

QWidget *RibbonBar::buttonOf(const RibbonGroupLayout &group, const CustomUiButton &definition,
                             QWidget *parent) const
{
    auto *button = new QToolButton(parent);
    button->setObjectName(definition.id);
    button->setText(shownText(definition.label));
    // Only the exact size "large" gives a 32-pixel button with text below; any other value gives a
    // 16-pixel button with text beside.
    const bool large = definition.size == u"large";
    button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    button->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    // QList::value gives null when group.addIn is out of range; the button is then shown with no
    // picture and no action.
    const std::shared_ptr<addin::RibbonExtensibility> addIn = mAddIns.value(group.addIn);
    if (!addIn)
        return button;
    // The button's id and tag reach every callback of the add-in.
    const addin::RibbonControl control{definition.id, definition.tag};
    if (!definition.getImage.isEmpty()) {
        const auto image = addIn->invokeImage(definition.getImage, control);
        // A failed picture is only logged; a failed, null or empty picture leaves the button
        // without an icon.
        if (!image)
            qCWarning(lcRibbon) << "the picture of" << definition.id
                                << "failed:" << image.error().description;
        else if (*image && !(*image)->isNull())
            button->setIcon(QIcon(QPixmap::fromImage(**image)));
    }
    if (!definition.onAction.isEmpty()) {
        // The lambda holds a copy of the add-in's shared pointer, keeping it alive as long as the
        // button, and the connection ends with the button.
        QObject::connect(button, &QToolButton::clicked, button,
                         [addIn, callback = definition.onAction, control] {
                             const Status done = addIn->invokeAction(callback, control);
                             if (done)
                                 return;
                             MessageRequest request;
                             request.title = tr("Quillmend Desk");
                             request.icon = MessageIcon::Error;
                             request.text =
                                 tr("The action \"%1\" of the button \"%2\" failed: %3")
                                     .arg(callback, control.Id, done.error().description);
                             (void)Dialogs::service().messageBox(request);
                         });
    }
    return button;
}

} // namespace quillmend::desk

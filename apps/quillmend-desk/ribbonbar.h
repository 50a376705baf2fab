#pragma once

#include "addin/addininterfaces.h"
#include "apps/quillmend-desk/ribbonlayout.h"

#include <QTabWidget>

#include <memory>

class QAction;

namespace quillmend::desk {

// The ribbon of a main window: one page per tab of the layout, one box per group, one button
// per button of a definition. A button asks its add-in for its picture through the getImage
// callback and runs the onAction callback when clicked, both by the names the definition
// gives, with the button's id and tag. The shell's own actions stand first on the Home tab.
class RibbonBar final : public QTabWidget
{
    Q_OBJECT

public:
    RibbonBar(const QList<RibbonTabLayout> &tabs,
              QList<std::shared_ptr<addin::RibbonExtensibility>> addIns,
              const QList<QAction *> &homeActions, QWidget *parent = nullptr);

private:
    [[nodiscard]] QWidget *buttonOf(const RibbonGroupLayout &group, const CustomUiButton &button,
                                    QWidget *parent) const;

    QList<std::shared_ptr<addin::RibbonExtensibility>> mAddIns;
};

} // namespace quillmend::desk

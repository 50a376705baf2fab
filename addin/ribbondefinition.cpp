/*
 * Builds the main window's ribbon XML as one string: a shared tab placed before a chosen built-in
 * tab, one group, and one large button. The button's label follows the language, and its image and
 * click go to the named callbacks.
 */
#include "addin/ribbondefinition.h"

#include "core/language.h"

using namespace Qt::StringLiterals;

namespace quillmend::addin {

QString explorerRibbonDefinition(bool beforeHomeTab, const QString &language)
{
    // insertBeforeMso takes a built-in tab id: true gives TabHome, false gives TabAddIns.
    const QString insertBefore = beforeHomeTab ? u"TabHome"_s : u"TabAddIns"_s;
    const QString label =
        byLanguage(language, u"Kontaktnamen anpassen"_s, u"Adapt contact names"_s);
    return u"<customUI xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\" "
           u"xmlns:x=\"OrvelTools\">"_s +
           u"<ribbon>"_s + u"<tabs>"_s +
           u"<tab insertBeforeMso=\"%1\" idQ=\"x:OrvelTools.Tab\" label=\"Orvel-Tools\" "
           u"visible=\"true\">"_s.arg(insertBefore) +
           u"<group id=\"QuillmendGroup\" label=\"Quillmend\" visible=\"true\">"_s +
           u"<button id=\"Quillmend\" label=\"%1\" getImage=\"ImageHandler\" size=\"large\" "
           u"onAction=\"RibbonHandler\" />"_s.arg(label) +
           u"</group>"_s + u"</tab>"_s + u"</tabs>"_s + u"</ribbon>"_s + u"</customUI>"_s;
}

} // namespace quillmend::addin

/*
 * Draws each form window into a PNG file under a painted title bar. renderAllForms creates the
 * folder and hands it to a Renderer. For German and then English, the Renderer fills each form's
 * model with sample data, wraps the model in its view and passes the view to save. save frames the
 * view through framed and records each path it writes. The category dialogs are rendered once,
 * after both languages. clearMarks runs before and after groups of forms, and the returned list
 * holds only the files whose save succeeded.
 */
#include "ui/views/formrenderer.h"

#include "core/language.h"
#include "core/settings.h"
#include "ui/messages.h"
#include "ui/models/asknamedialog.h"
#include "ui/models/asktitledialog.h"
#include "ui/models/assignnamesdialog.h"
#include "ui/models/categoriesdialog.h"
#include "ui/models/changedialog.h"
#include "ui/models/displayasdialog.h"
#include "ui/models/statuswindow.h"
#include "ui/models/userformatdialog.h"
#include "ui/views/changedialogview.h"
#include "ui/views/errorreporterdialog.h"
#include "ui/views/formviews.h"
#include "ui/views/hostcategoriesdialog.h"
#include "ui/views/icons.h"
#include "ui/views/infowindow.h"
#include "ui/views/qtdialogservice.h"

#include <QMessageBox>

#include <QApplication>
#include <QDir>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// Height in pixels of the painted title bar. framed adds it to the image height, offsets the
// content by it, and uses it as the band in which the title and the close mark are centred.
constexpr int TitleBarHeight = 26;

// The window as the desktop would frame it: a title bar with icon and title above it.
QImage framed(QWidget &window)
{
    // The window is fitted to its size hint, shown and given a pass of the event loop before
    // grab(), so the grab sees the window at its fitted size with pending layout and paint events
    // handled.
    window.adjustSize();
    window.show();
    QApplication::processEvents();
    const QPixmap content = window.grab();
    // The image adds one pixel of border at each side and at the bottom, plus the title bar above.
    // For example, a 300×200 grab gives a 302×227 image, with the content drawn at (1, 26).
    QImage image(content.width() + 2, content.height() + TitleBarHeight + 1, QImage::Format_ARGB32);
    // This fill colour remains visible as the border and as the background of the title bar.
    image.fill(QColor(0x5a, 0x6b, 0x7d));
    QPainter painter(&image);
    painter.drawPixmap(4, 4, window.windowIcon().pixmap(18, 18));
    painter.setPen(Qt::white);
    QFont font = QApplication::font();
    font.setBold(true);
    painter.setFont(font);
    // The title starts at x 28, right of the 18-pixel icon drawn at x 4. It stops 60 pixels short
    // of the right edge, clear of the close mark in the last 22 pixels.
    painter.drawText(QRect(28, 0, image.width() - 60, TitleBarHeight), Qt::AlignVCenter,
                     window.windowTitle());
    painter.drawText(QRect(image.width() - 22, 0, 18, TitleBarHeight), Qt::AlignCenter, u"✕"_s);
    painter.drawPixmap(1, TitleBarHeight, content);
    painter.end();
    // Hiding leaves the window unshown again, so the next save of the same view shows it afresh
    // (the change dialog's pages, the status window's two states).
    window.hide();
    return image;
}

// Holds the target folder and the list of paths saved so far. Each render method builds models
// with sample data and saves their views through save.
class Renderer
{
public:
    explicit Renderer(QString folder)
        : mFolder(std::move(folder))
    {}

    // A failed image save is skipped without notice: the path is simply left out of written(), and
    // that list is what renderAllForms returns.
    void save(QWidget &window, const QString &name)
    {
        const QString path = QDir(mFolder).filePath(name + u".png"_s);
        if (framed(window).save(path))
            mWritten.append(path);
    }

    void renderLanguage(const QString &language)
    {
        // Every file of this pass ends in a dash and the language, so the display form gives
        // frmDisplayAs-German.png and frmDisplayAs-English.png.
        const QString suffix = u'-' + language;
        clearMarks();
        {
            ChangeDialog model(u"15.0.0.0"_s, nullptr, {});
            (void)model.ShowFrmChange(language);
            ChangeDialogView view(model);
            // One view serves all three pages: each setPage is followed by a save, which gives the
            // names -page1 to -page3.
            for (int page = 0; page < 3; ++page) {
                model.setPage(page);
                save(view, u"frmChange"_s + suffix + u"-page"_s + QString::number(page + 1));
            }
            view.hide();
            model.terminate();
        }
        clearMarks();
        {
            DisplayAsDialog model;
            (void)model.load(language);
            // An option is set on the model before the view is built, so the picture shows that
            // option chosen.
            model.setValue(u"OptionButtonNameOnly"_s, true);
            DisplayAsView view(model);
            save(view, u"frmDisplayAs"_s + suffix);
        }
        {
            AssignNamesDialog model;
            (void)model.load(language);
            AssignNamesView view(model);
            save(view, u"frmAssignNames"_s + suffix);
        }
        {
            UserFormatDialog::Hooks hooks;
            // The hook returns a header line and three sample fields in the form's language. Index
            // 1, selected below, is therefore the first real field: Firstname or Vorname.
            hooks.fieldList = [language] {
                return isGerman(language)
                           ? QStringList{u"------ Standard Felder: -------"_s, u"Vorname"_s,
                                         u"Nachname"_s, u"Firma"_s}
                           : QStringList{u"------ Default Fields: -------"_s, u"Firstname"_s,
                                         u"Lastname"_s, u"Company"_s};
            };
            UserFormatDialog model(hooks);
            (void)model.ShowFrmUser(language, false);
            model.setListIndex(u"ComboBoxFields"_s, 1);
            UserFormatView view(model);
            save(view, u"frmUser"_s + suffix);
            model.terminate();
        }
        {
            // The progress model is driven by hand. Run mode, a maximum of 4 and a value of 1 give
            // the running picture. Then a value of 4, endState and sync give the finished picture,
            // saved from the same view.
            ProgressWindowModel progress(Settings::store(), language);
            progress.setRunMode();
            progress.prepare(false, false);
            progress.setMaximum(4);
            progress.setValue(1);
            StatusWindow model(progress, language);
            StatusWindowView view(model);
            save(view, u"frmStatus"_s + suffix + u"-running"_s);
            progress.setValue(4);
            progress.endState();
            model.sync();
            save(view, u"frmStatus"_s + suffix + u"-finished"_s);
            // This drops the close callback that FormWindow's constructor installed, which
            // captures the view.
            model.onCloseRequested = nullptr;
        }
        {
            // What the name assignment asks about a contact whose two fields both hold
            // first names.
            const bool german = isGerman(language);
            NameQuestion question;
            question.language = language;
            question.caption =
                german ? u"Vor- und Nachname zuordnen"_s : u"Assign first- and last name"_s;
            question.info =
                german ? u"Ist \"Peter\" der Nachname von:"_s : u"Is \"Peter\" the last name of:"_s;
            question.yesText =
                german ? u"Ja, \"Peter\" ist der Nachname"_s : u"Yes, \"Peter\" is the last name"_s;
            question.noText = german ? u"Nein, \"Peter\" ist der Vorname"_s
                                     : u"No, \"Peter\" is the first name"_s;
            question.contactText = u"Peter, Paul"_s;
            question.folderPath = u"\\\\Persönliche Ordner\\Kontakte"_s;
            question.contactDetails = u"Paul Peter\r\nBerlin"_s;
            AskNameDialog model;
            (void)model.load(question);
            AskNameView view(model);
            save(view, u"frmAskName"_s + suffix);
        }
        {
            const bool german = isGerman(language);
            TitleQuestion question;
            question.language = language;
            question.caption = german ? u"Geschlechtsneutrale Anrede"_s : u"Neutral First Name"_s;
            question.info = german ? u"Bitte wählen Sie eine Anrede aus für:"_s
                                   : u"Please choose a title for:"_s;
            question.contactText = u"Taylor, Jody"_s;
            question.folderPath = u"\\\\Persönliche Ordner\\Kontakte"_s;
            question.contactDetails = u"Jody Taylor"_s;
            AskTitleDialog model;
            (void)model.load(question);
            AskTitleView view(model);
            save(view, u"frmAskTitle"_s + suffix);
        }
        {
            InfoWindow info(language, {});
            save(info, u"frmInfo"_s + suffix);
        }
        {
            QMessageBox box;
            // The box is filled as the error reporter would fill it for a sample failure, and it
            // is saved without being run.
            ErrorReporterDialog::fill(box, language, u"basChange1.WorkItem"_s,
                                      u"Object does not support this property or method"_s, 438,
                                      120);
            save(box, u"ErrorReporter"_s + suffix);
        }
        // Each entry pairs a file name with a message request built for the language. showMessage
        // puts the request into a fresh QMessageBox, which is saved under the name plus the
        // suffix.
        for (const auto &[name, request] :
             {std::pair{u"WarningAllEMails"_s, Messages::allEMailsWarning(language)},
              std::pair{u"WarningDeactivateWarnings"_s,
                        Messages::deactivateWarningsQuestion(language)},
              std::pair{u"WarningPreviewFiles"_s,
                        Messages::previewFilesWarning(
                            language, u"/home/user/.local/share/Orvel-Tools/Quillmend/"_s)}}) {
            QMessageBox box;
            showMessage(box, request);
            save(box, name + suffix);
        }
        // Leaves the marks reset for the next language or for the category dialogs.
        clearMarks();
    }

    // Rendered once rather than per language. The host dialog's input "Kunde; VIP" contains a ';',
    // so it lists both names ticked and would join them with "; ".
    void renderCategoryDialogs()
    {
        CategoriesDialog model;
        model.initialize({u"Favoriten"_s, u"Feiertag"_s, u"Geschäftlich"_s, u"Ideen"_s,
                          u"Persönlich"_s, u"Wichtige Kontakte"_s, u"Zulieferer"_s},
                         u"Geschäftlich;Ideen"_s);
        CategoriesView view(model);
        save(view, u"frmCategories"_s);
        HostCategoriesDialog host(u"Kunde; VIP"_s);
        save(host, u"HostCategories"_s);
        clearMarks();
    }

    [[nodiscard]] const QStringList &written() const { return mWritten; }

private:
    // Calls ResetAllForms and then marks frmUser closed. renderLanguage calls it before the change
    // dialog, before the display dialog and at its end; renderCategoryDialogs calls it at its end.
    static void clearMarks()
    {
        ResetAllForms();
        MarkFormClosed(Key::frmUser);
    }

    QString mFolder;
    QStringList mWritten;
};

} // namespace

// Returns an empty list when the folder cannot be made. Otherwise it renders German, English and
// then the category dialogs, and returns the path of every file saved.
QStringList renderAllForms(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return {};
    Renderer renderer(folder);
    for (const QString &language : {u"German"_s, u"English"_s})
        renderer.renderLanguage(language);
    renderer.renderCategoryDialogs();
    return renderer.written();
}

} // namespace quillmend::ui

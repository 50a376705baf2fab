/*
 * Checks the ribbon definition the add-in gives the host, the image and click callbacks that
 * definition names, and the picture loader behind the image. The parse helper turns a definition
 * into element names in document order plus each element's attributes, so table rows can compare
 * structure while one test pins the exact text. Callback tests call the handlers directly, or by
 * name through invokeAction and invokeImage, and count dialogs through the fixture's front end.
 * The click tests cover the first open, bringing an open dialog back, a stale open mark and a
 * missing secure component.
 */
#include "addinfixture.h"

#include "addin/pictures.h"
#include "addin/ribbondefinition.h"

#include <QXmlStreamReader>

using namespace quillmend;
using namespace quillmend::testing;
using namespace Qt::StringLiterals;

namespace {

// The elements of a ribbon definition by name, with their attributes; fails the test when
// the text is not well-formed.
struct ParsedRibbon
{
    // Namespace URI of the first start element only, taken while order is still empty.
    QString rootNamespace;
    // Keyed by local name, so a repeated element keeps only the attributes of its last occurrence;
    // each name appears once in the definitions checked here.
    QMap<QString, QXmlStreamAttributes> elements;
    QStringList order;
};

// Only start elements are recorded; end elements, text and whitespace are skipped by the loop.
ParsedRibbon parse(const QString &definition)
{
    ParsedRibbon parsed;
    QXmlStreamReader reader(definition);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (parsed.order.isEmpty())
            parsed.rootNamespace = reader.namespaceUri().toString();
        parsed.order.append(name);
        parsed.elements.insert(name, reader.attributes());
        if (name == u"customUI") {
            // With namespace processing, attributes() leaves out xmlns declarations. The x prefix
            // declaration on customUI is therefore copied in by hand as an xmlns:x attribute for
            // the tests to read.
            for (const auto &declaration : reader.namespaceDeclarations()) {
                if (declaration.prefix() == u"x")
                    parsed.elements[name].append(u"xmlns:x"_s,
                                                 declaration.namespaceUri().toString());
            }
        }
    }
    // A parse error is a non-fatal failure, so the caller still gets whatever was read before it.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return parsed;
}

} // namespace

using RibbonTest = AddInFixture;

// firstTab feeds the CheckBoxFirstTab setting. insertBefore and label are the tab position and
// button text expected from that setting and the language.
struct RibbonCase
{
    const char *name;
    QString language;
    bool firstTab;
    QString insertBefore;
    QString label;
};

using RibbonDefinitionTest = TableTest<RibbonCase>;

TEST_P(RibbonDefinitionTest, TheMainWindowGetsOneButtonOnTheSharedTab)
{
    const RibbonCase &row = GetParam();
    createHost();
    set(Key::Language, row.language);
    set(Key::CheckBoxFirstTab, row.firstTab);
    connect();

    // The definition must come as one line, with no whitespace text between tags.
    const QString definition = mAddIn->GetCustomUI(u"Microsoft.Outlook.Explorer"_s);
    EXPECT_FALSE(definition.contains(u'\n'));
    EXPECT_FALSE(definition.contains(u"> <"_s));
    const ParsedRibbon ribbon = parse(definition);
    EXPECT_EQ(ribbon.order, (QStringList{u"customUI"_s, u"ribbon"_s, u"tabs"_s, u"tab"_s,
                                         u"group"_s, u"button"_s}));
    EXPECT_EQ(ribbon.rootNamespace, u"http://schemas.microsoft.com/office/2006/01/customui"_s);
    EXPECT_EQ(ribbon.elements[u"customUI"_s].value(u"xmlns:x"_s), u"OrvelTools"_s);
    const QXmlStreamAttributes tab = ribbon.elements[u"tab"_s];
    EXPECT_EQ(tab.value(u"insertBeforeMso"_s), row.insertBefore);
    EXPECT_EQ(tab.value(u"idQ"_s), u"x:OrvelTools.Tab"_s);
    EXPECT_EQ(tab.value(u"label"_s), u"Orvel-Tools"_s);
    const QXmlStreamAttributes group = ribbon.elements[u"group"_s];
    EXPECT_EQ(group.value(u"id"_s), u"QuillmendGroup"_s);
    EXPECT_EQ(group.value(u"label"_s), u"Quillmend"_s);
    const QXmlStreamAttributes button = ribbon.elements[u"button"_s];
    EXPECT_EQ(button.value(u"id"_s), u"Quillmend"_s);
    EXPECT_EQ(button.value(u"label"_s), row.label);
    EXPECT_EQ(button.value(u"getImage"_s), u"ImageHandler"_s);
    EXPECT_EQ(button.value(u"onAction"_s), u"RibbonHandler"_s);
    EXPECT_EQ(button.value(u"size"_s), u"large"_s);
}

// The rows pair firstTab true with TabHome and false with TabAddIns. The row that stores Deutsch,
// which is not one of the language names the code knows, gets the English label.
INSTANTIATE_TEST_SUITE_P(Rows, RibbonDefinitionTest,
                         ::testing::Values(RibbonCase{"english_add_ins", u"English"_s, false,
                                                      u"TabAddIns"_s, u"Adapt contact names"_s},
                                           RibbonCase{"german_home", u"German"_s, true,
                                                      u"TabHome"_s, u"Kontaktnamen anpassen"_s},
                                           RibbonCase{"other_language_is_english", u"Deutsch"_s,
                                                      false, u"TabAddIns"_s,
                                                      u"Adapt contact names"_s}),
                         rowName<RibbonCase>);

TEST_F(RibbonTest, TheDefinitionIsExactlyTheHostsText)
{
    // explorerRibbonDefinition takes the first-tab flag and the language directly, so this check
    // needs no host or connection. It compares the whole text character for character, attribute
    // order included.
    EXPECT_EQ(addin::explorerRibbonDefinition(false, u"English"_s),
              u"<customUI xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\" "
              u"xmlns:x=\"OrvelTools\"><ribbon><tabs><tab insertBeforeMso=\"TabAddIns\" "
              u"idQ=\"x:OrvelTools.Tab\" label=\"Orvel-Tools\" visible=\"true\"><group "
              u"id=\"QuillmendGroup\" label=\"Quillmend\" visible=\"true\"><button "
              u"id=\"Quillmend\" label=\"Adapt contact names\" getImage=\"ImageHandler\" "
              u"size=\"large\" onAction=\"RibbonHandler\" /></group></tab></tabs></ribbon>"
              u"</customUI>"_s);
}

TEST_F(RibbonTest, OtherRibbonsGetNothing)
{
    createHost();
    connect();
    // Other ribbon ids, the empty id, and the explorer id in lower case all get an empty string,
    // so the id must match exactly, letter case included.
    for (const QString &id : {u"Microsoft.Outlook.Contact"_s, u"Microsoft.Outlook.Mail.Read"_s,
                              u""_s, u"microsoft.outlook.explorer"_s})
        EXPECT_EQ(mAddIn->GetCustomUI(id), u""_s) << id.toStdString();
}

TEST_F(RibbonTest, TheImageIsTheProgramPictureOfTheButton)
{
    createHost();
    connect();
    // ImageHandler is found by name. For the Quillmend button it returns the 16 by 16 program
    // picture, dark green at pixel 3,3. For any other control id it succeeds with no image.
    const auto image = mAddIn->invokeImage(u"ImageHandler"_s, {u"Quillmend"_s, {}});
    ASSERT_TRUE(image.ok());
    ASSERT_TRUE(image->has_value());
    EXPECT_EQ((*image)->size(), QSize(16, 16));
    EXPECT_EQ((*image)->pixelColor(3, 3), QColor(Qt::darkGreen));

    const auto other = mAddIn->invokeImage(u"ImageHandler"_s, {u"SomethingElse"_s, {}});
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(other->has_value());
}

// Deleting the icon, and then replacing it with bytes that are not a valid image, both leave
// ImageHandler returning no value rather than an error.
TEST_F(RibbonTest, AMissingOrDamagedPictureLeavesTheButtonWithoutImage)
{
    createHost();
    connect();
    const QString png = programFolder() + u"/Icons/Quillmend.png"_s;
    ASSERT_TRUE(QFile::remove(png));
    EXPECT_FALSE(mAddIn->ImageHandler({u"Quillmend"_s, {}}).has_value());

    QFile garbage(png);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG but not really");
    garbage.close();
    EXPECT_FALSE(mAddIn->ImageHandler({u"Quillmend"_s, {}}).has_value());
}

// Unlike GetPicture, LoadPicturePlus reports failures as errors. A missing file, a file that is
// not a valid bitmap, and a null path each fail with LoadFailed and the same description.
TEST_F(RibbonTest, LoadPicturePlusReadsPngAndBmpAndFailsWithErrorFive)
{
    const auto png = addin::LoadPicturePlus(programFolder() + u"/Icons/Quillmend.png"_s);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png->size(), QSize(16, 16));
    const auto bmp = addin::LoadPicturePlus(programFolder() + u"/Icons/mskProgram.bmp"_s);
    ASSERT_TRUE(bmp.ok());
    EXPECT_EQ(bmp->pixelColor(0, 0), QColor(Qt::white));

    QFile garbage(mDir.filePath(u"garbage.bmp"_s));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("BM but nothing else");
    garbage.close();
    for (const QString &path : {mDir.filePath(u"missing.png"_s), garbage.fileName(), QString()}) {
        const auto failed = addin::LoadPicturePlus(path);
        ASSERT_FALSE(failed.ok()) << path.toStdString();
        EXPECT_EQ(failed.error().kind, ErrorKind::LoadFailed);
        EXPECT_EQ(failed.error().description, u"Cannot load file"_s);
    }
}

// Names are looked up per callback kind. An unknown action name fails with NotSupported, and so
// does RibbonHandler when asked for as an image callback; neither opens the dialog. A known action
// for a different control id succeeds without opening anything.
TEST_F(RibbonTest, CallbacksAreFoundByNameAndUnknownNamesFailWith438)
{
    createHost();
    connect();
    const auto action = mAddIn->invokeAction(u"NoSuchHandler"_s, {u"Quillmend"_s, {}});
    ASSERT_FALSE(action.ok());
    EXPECT_EQ(action.error().kind, ErrorKind::NotSupported);
    const auto image = mAddIn->invokeImage(u"RibbonHandler"_s, {u"Quillmend"_s, {}});
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().kind, ErrorKind::NotSupported);
    EXPECT_EQ(mFrontEnd->shown, 0);

    EXPECT_TRUE(mAddIn->invokeAction(u"RibbonHandler"_s, {u"OtherButton"_s, {}}).ok());
    EXPECT_EQ(mFrontEnd->shown, 0);
    EXPECT_TRUE(mAddIn->invokeAction(u"RibbonHandler"_s, {u"Quillmend"_s, {}}).ok());
    EXPECT_EQ(mFrontEnd->shown, 1);
}

// No secure session exists until the first click. The first click shows the dialog and opens the
// session. The second click finds the dialog open and restores its window instead of showing
// another one.
TEST_F(RibbonTest, TheClickOpensTheDialogOnceAndThenBringsItBack)
{
    createHost();
    openMainWindow();
    start();
    ASSERT_EQ(SecureSessionHolder::current(), nullptr);

    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    EXPECT_EQ(mFrontEnd->shown, 1);
    EXPECT_TRUE(mFrontEnd->restored.isEmpty());
    EXPECT_NE(SecureSessionHolder::current(), nullptr);

    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    EXPECT_EQ(mFrontEnd->shown, 1);
    // The restore request carries the window title, trailing space included.
    EXPECT_EQ(mFrontEnd->restored, (QStringList{u"Quillmend "_s}));
}

// The handler first tries to restore a window by its title. Finding none despite the mark, it
// shows the dialog anyway.
TEST_F(RibbonTest, AStaleMarkDoesNotKeepTheDialogClosed)
{
    createHost();
    start();
    // Marked open, but no window of that title exists.
    set(Key::frmChange, u"visible"_s);
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    EXPECT_EQ(mFrontEnd->restored, (QStringList{u"Quillmend "_s}));
    EXPECT_EQ(mFrontEnd->shown, 1);
}

// With the secure components unregistered, the click leaves no secure session. It shows exactly
// one error message starting with the logon text and still shows the dialog once.
TEST_F(RibbonTest, WithoutTheSecureComponentTheClickSaysSoAndStillOpens)
{
    createHost();
    start();
    store::unregisterSecureComponents(mSession.components());
    mAddIn->RibbonHandler({u"Quillmend"_s, {}});
    EXPECT_EQ(SecureSessionHolder::current(), nullptr);
    ASSERT_EQ(mDialogs->requests().size(), 1);
    EXPECT_TRUE(mDialogs->requests().first().text.startsWith(
        u"Error while loggin on to the Outlook profile."_s));
    EXPECT_EQ(mFrontEnd->shown, 1);
}

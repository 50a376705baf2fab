/*
 * Parses an add-in's ribbon definition text into tabs, their groups and their buttons, reading it
 * one element at a time with a QXmlStreamReader. CustomUiDefinition::parse turns blank text into
 * an empty definition and hands any other text to Parser::run. run checks that the root is
 * customUI in the schema's namespace and then descends ribbon, tabs, tab, group and button through
 * nested children calls. Each element entered pushes onto mScopes a table of the namespace
 * prefixes known inside it, which key() reads to resolve idQ prefixes. Any error, whether the
 * reader's own or one raised by the parser, becomes a FileDamaged error carrying the line and
 * column; otherwise the collected tabs are returned.
 */
#include "apps/quillmend-desk/customuidefinition.h"

#include <QHash>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

namespace {

// Reads the definition element by element. Each element function is entered on the
// element's start and leaves after its end, so that the namespace prefixes it declares are
// known exactly inside it: the qualified ids (idQ="x:OrvelTools.Tab") name their namespace
// through such a prefix.
class Parser
{
public:
    explicit Parser(const QString &xml)
        : mReader(xml)
    {}

    // Only the first start element is taken as the root; what follows it is handled below.
    [[nodiscard]] Result<QList<CustomUiTab>> run()
    {
        if (mReader.readNextStartElement()) {
            // Both the local name and the namespace URI must match, so a customUI element with
            // another namespace, or with none, is refused.
            if (mReader.name() != u"customUI" || mReader.namespaceUri() != Namespace)
                mReader.raiseError(u"the root element is not customUI of the namespace %1"_s.arg(
                    CustomUiDefinition::Namespace));
            else
                withScope([this] { customUi(); });
        }
        // The loop is skipped once an error is set, so the line and column reported stay those of
        // the first fault.
        if (!mReader.hasError()) {
            // Anything after the root, such as a second root, is a fault of the text.
            while (!mReader.atEnd())
                mReader.readNext();
        }
        if (mReader.hasError())
            return Error{ErrorKind::FileDamaged,
                         u"line %1, column %2: %3"_s.arg(mReader.lineNumber())
                             .arg(mReader.columnNumber())
                             .arg(mReader.errorString())};
        // The tabs come in document order; a tab is in the list only if no error had been raised
        // by the end of its element.
        return mTabs;
    }

private:
    static constexpr QStringView Namespace = CustomUiDefinition::Namespace;

    // Starts from a copy of the enclosing element's table and lays this element's own declarations
    // over it, so an inner declaration of a prefix hides an outer one. The table is pushed for the
    // body and popped after it. It must be called while the reader stands on the element's start,
    // because namespaceDeclarations() belongs to the current token.
    template<class Body> void withScope(Body body)
    {
        // The root element starts from an empty table.
        QHash<QString, QString> scope =
            mScopes.isEmpty() ? QHash<QString, QString>() : mScopes.last();
        for (const QXmlStreamNamespaceDeclaration &declaration : mReader.namespaceDeclarations())
            scope.insert(declaration.prefix().toString(), declaration.namespaceUri().toString());
        mScopes.append(scope);
        body();
        mScopes.removeLast();
    }

    // Runs `child` for each child element of the schema's namespace named `name`; other
    // children are passed over.
    template<class Child> void children(QStringView name, Child child)
    {
        // readNextStartElement returns false at the parent's end element, which ends the loop.
        // Each child body must therefore leave the reader on its own end element. An error stops
        // the loop as well.
        while (!mReader.hasError() && mReader.readNextStartElement()) {
            // A child with the right name in another namespace is skipped together with its whole
            // subtree, as is any child with another name.
            if (mReader.namespaceUri() == Namespace && mReader.name() == name)
                withScope([&] { child(); });
            else
                mReader.skipCurrentElement();
        }
    }

    // Looks up the unqualified attribute name; an absent attribute gives an empty string, so
    // absent and empty are treated alike.
    [[nodiscard]] QString attribute(QStringView name) const
    {
        return mReader.attributes().value(name.toString()).toString();
    }

    [[nodiscard]] bool visible() const
    {
        // Only "false" in any letter case hides an element: visible="FALSE" hides it, while
        // visible="0" or no attribute at all shows it.
        return attribute(u"visible").compare(u"false", Qt::CaseInsensitive) != 0;
    }

    // The key of the element: "mso:" + idMso, "{namespace}local" for idQ, "id:" + id.
    [[nodiscard]] QString key()
    {
        // Examples: idMso="TabHome" gives "mso:TabHome". idQ="x:Tools" inside an element that
        // declares x as "urn:a" gives "{urn:a}Tools".
        const QString idMso = attribute(u"idMso");
        const QString idQ = attribute(u"idQ");
        const QString id = attribute(u"id");
        // No id, or two or more ids, raises an error and returns an empty key. The hasError checks
        // in children then stop the rest of the parse.
        if (int(!idMso.isEmpty()) + int(!idQ.isEmpty()) + int(!id.isEmpty()) != 1) {
            mReader.raiseError(u"%1 needs exactly one of id, idQ and idMso"_s.arg(mReader.name()));
            return {};
        }
        if (!idMso.isEmpty())
            return u"mso:"_s + idMso;
        if (!id.isEmpty())
            return u"id:"_s + id;
        // Only the first colon splits the idQ, so "x:a:b" keeps "a:b" as the local part.
        const qsizetype colon = idQ.indexOf(u':');
        const QString prefix = colon > 0 ? idQ.left(colon) : QString();
        const auto uri = mScopes.last().constFind(prefix);
        // Refused cases are a missing colon, a leading colon (":Tools"), a trailing colon ("x:"),
        // and a prefix that is not in the current element's table.
        if (colon <= 0 || colon == idQ.size() - 1 || uri == mScopes.last().constEnd()) {
            mReader.raiseError(
                u"the qualified id \"%1\" names no declared namespace prefix"_s.arg(idQ));
            return {};
        }
        return u'{' + *uri + u'}' + idQ.mid(colon + 1);
    }

    // At each level, children with other names, such as a sibling of ribbon, are passed over
    // without being read.
    void customUi()
    {
        children(u"ribbon",
                 [this] { children(u"tabs", [this] { children(u"tab", [this] { tab(); }); }); });
    }

    // Tabs and groups both go through key(), so each needs exactly one of id, idQ and idMso. A
    // button takes its id raw, or else its idQ with the prefix left unresolved, and a button with
    // neither gets an empty id.
    void tab()
    {
        CustomUiTab tab;
        tab.key = key();
        tab.label = attribute(u"label");
        tab.insertBeforeMso = attribute(u"insertBeforeMso");
        tab.insertAfterMso = attribute(u"insertAfterMso");
        tab.visible = visible();
        children(u"group", [&] {
            CustomUiGroup group;
            group.id = key();
            group.label = attribute(u"label");
            const bool shown = visible();
            children(u"button", [&] {
                CustomUiButton button;
                button.id = attribute(u"id");
                if (button.id.isEmpty())
                    button.id = attribute(u"idQ");
                button.label = attribute(u"label");
                button.tag = attribute(u"tag");
                button.size = attribute(u"size");
                button.getImage = attribute(u"getImage");
                button.onAction = attribute(u"onAction");
                const bool buttonShown = visible();
                // The button's own children are skipped so that the reader ends on the button's
                // end element, which the enclosing children loop needs.
                mReader.skipCurrentElement();
                if (buttonShown)
                    group.buttons.append(button);
            });
            // A hidden group is still read through, buttons included, but then dropped. A tab with
            // visible="false" is kept, with its flag set to false.
            if (shown)
                tab.groups.append(group);
        });
        // The tab in which an error arose is left out, and run then returns that error anyway.
        if (!mReader.hasError())
            mTabs.append(tab);
    }

    QXmlStreamReader mReader;
    QList<QHash<QString, QString>> mScopes;
    QList<CustomUiTab> mTabs;
};

} // namespace

Result<CustomUiDefinition> CustomUiDefinition::parse(const QString &xml)
{
    CustomUiDefinition definition;
    if (xml.trimmed().isEmpty())
        return definition;
    Result<QList<CustomUiTab>> tabs = Parser(xml).run();
    if (!tabs)
        return tabs.error();
    definition.mTabs = *tabs;
    return definition;
}

} // namespace quillmend::desk

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CommandBarView</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Wechseln zu</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Actions</source>
        <translation>A&amp;ktionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>quillmend::desk::ContactForm</name>
    <message>
        <source>&amp;Title</source>
        <translation>&amp;Titel</translation>
    </message>
    <message>
        <source>&amp;First name</source>
        <translation>&amp;Vorname</translation>
    </message>
    <message>
        <source>&amp;Middle name</source>
        <translation>&amp;Weitere Vornamen</translation>
    </message>
    <message>
        <source>&amp;Last name</source>
        <translation>&amp;Nachname</translation>
    </message>
    <message>
        <source>Suff&amp;ix</source>
        <translation>Namens&amp;zusatz</translation>
    </message>
    <message>
        <source>F&amp;ull name</source>
        <translation>V&amp;ollständiger Name</translation>
    </message>
    <message>
        <source>Com&amp;pany</source>
        <translation>&amp;Firma</translation>
    </message>
    <message>
        <source>File &amp;as</source>
        <translation>Speichern &amp;unter</translation>
    </message>
    <message>
        <source>&amp;E-mail</source>
        <translation>&amp;E-Mail</translation>
    </message>
    <message>
        <source>&amp;Display as</source>
        <translation>&amp;Anzeigen als</translation>
    </message>
    <message>
        <source>Cate&amp;gories</source>
        <translation>&amp;Kategorien</translation>
    </message>
    <message>
        <source>Catego&amp;ries…</source>
        <translation>Kate&amp;gorien…</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>%1 - Contact</source>
        <translation>%1 - Kontakt</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>This item is no contact; the form shows no fields for it.</source>
        <translation>Dieses Element ist kein Kontakt; das Formular zeigt keine Felder dafür.</translation>
    </message>
    <message>
        <source>The field %1 cannot be set</source>
        <translation>Das Feld %1 kann nicht gesetzt werden</translation>
    </message>
    <message>
        <source>The contact cannot be saved</source>
        <translation>Der Kontakt kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Saved.</source>
        <translation>Gespeichert.</translation>
    </message>
    <message>
        <source>The categories cannot be chosen</source>
        <translation>Die Kategorien können nicht gewählt werden</translation>
    </message>
</context>
<context>
    <name>DeskShell</name>
    <message>
        <source>The address books of %1 are brought up to their server.</source>
        <translation>Die Adressbücher von %1 werden mit ihrem Server abgeglichen.</translation>
    </message>
    <message>
        <source>Quillmend Desk</source>
        <translation>Quillmend Desk</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Add-ins</source>
        <translation>Add-Ins</translation>
    </message>
    <message>
        <source>The ribbon definition of the add-in &quot;%1&quot; cannot be read (%2); its buttons are left out.</source>
        <translation>Die Menüband-Definition des Add-Ins „%1“ kann nicht gelesen werden (%2); seine Schaltflächen fehlen.</translation>
    </message>
    <message>
        <source>A new contact cannot be made: %1</source>
        <translation>Ein neuer Kontakt kann nicht angelegt werden: %1</translation>
    </message>
    <message>
        <source>A new window cannot be opened: %1</source>
        <translation>Ein neues Fenster kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The item cannot be opened: %1</source>
        <translation>Das Element kann nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>quillmend::desk::ExplorerWindow</name>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (nicht verbunden)</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Full name</source>
        <translation>Vollständiger Name</translation>
    </message>
    <message>
        <source>File as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Company</source>
        <translation>Firma</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>New contact</source>
        <translation>Neuer Kontakt</translation>
    </message>
    <message>
        <source>New window</source>
        <translation>Neues Fenster</translation>
    </message>
    <message>
        <source>Desk</source>
        <translation>Desk</translation>
    </message>
    <message>
        <source>%1 - Quillmend Desk</source>
        <translation>%1 - Quillmend Desk</translation>
    </message>
</context>
<context>
    <name>quillmend::desk::RibbonBar</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Quillmend Desk</source>
        <translation>Quillmend Desk</translation>
    </message>
    <message>
        <source>The action &quot;%1&quot; of the button &quot;%2&quot; failed: %3</source>
        <translation>Die Aktion „%1“ der Schaltfläche „%2“ ist fehlgeschlagen: %3</translation>
    </message>
</context>
<context>
    <name>UnsavedEditsQuestion</name>
    <message>
        <source>Quillmend Desk</source>
        <translation>Quillmend Desk</translation>
    </message>
    <message>
        <source>The new contact has changes that are not saved.</source>
        <translation>Der neue Kontakt hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>The contact &quot;%1&quot; has changes that are not saved.</source>
        <translation>Der Kontakt „%1“ hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Do you want to save them?</source>
        <translation>Möchten Sie sie speichern?</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t Save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ServerConnections</name>
    <message>
        <source>%1 at %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>The address books of %1 at %2 are not connected and cannot be changed: %3</source>
        <translation>Die Adressbücher von %1 auf %2 sind nicht verbunden und können nicht geändert werden: %3</translation>
    </message>
    <message>
        <source>no password was given</source>
        <translation>es wurde kein Kennwort angegeben</translation>
    </message>
    <message>
        <source>The cache %1 of %2 is not open.</source>
        <translation>Der Zwischenspeicher %1 von %2 ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The address books at %1 cannot be brought up to their server, so the run does not start: %2</source>
        <translation>Die Adressbücher auf %1 können nicht mit ihrem Server abgeglichen werden; der Lauf beginnt daher nicht: %2</translation>
    </message>
</context>
<context>
    <name>quillmend::desk::PasswordDialog</name>
    <message>
        <source>Quillmend Desk</source>
        <translation>Quillmend Desk</translation>
    </message>
    <message>
        <source>The password of %1 for the address books at %2:</source>
        <translation>Das Kennwort von %1 für die Adressbücher auf %2:</translation>
    </message>
    <message>
        <source>&amp;Keep it in the desktop&apos;s keyring</source>
        <translation>Im &amp;Schlüsselbund der Arbeitsumgebung aufbewahren</translation>
    </message>
    <message>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <source>Work &amp;offline</source>
        <translation>&amp;Offline arbeiten</translation>
    </message>
</context>
</TS>

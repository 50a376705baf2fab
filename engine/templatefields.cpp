/*
 * Turns the labels of user templates into field lists and value sources. GetFieldList picks the
 * German or English catalogue and keeps only the entries whose condition the bcmInstalled flag and
 * host version allow, joined by ";". To resolve a label, smartFieldOf searches SmartLabels and
 * fieldSourceOf looks it up in a hash built once from OtherFields. For a smart field,
 * chosenAddressKind picks the address prefix from the contact's filled addresses, and
 * smartFieldProperty combines that prefix with the field into a property name. The only shared
 * state is that hash, which is filled on the first fieldSourceOf call and then only read.
 */
#include "engine/templatefields.h"

#include "core/language.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// Entries are offered in exactly this order, and each label containing "---" starts a group.
// Straße, Postfach, PLZ and Land appear both among the smart fields and again later, so the list
// offers them twice. SmartLabels holds all four and OtherFields holds none of them, so both
// occurrences resolve to the same smart field. Of Geändert von (BCM) and Geändert durch (BCM), the
// first needs version 11 exactly and the second a version above 11. With the bcmInstalled flag
// set, exactly one of them is offered from version 11 on.
constexpr CatalogueEntry GermanCatalogue[] = {
    {u"------ Standard Felder: -------", FieldCondition::Always},
    {u"Vorname", FieldCondition::Always},
    {u"Nachname", FieldCondition::Always},
    {u"Firma", FieldCondition::Always},
    {u"------ Intelligente Felder: -------", FieldCondition::Always},
    {u"E-Mail-Adresse", FieldCondition::Always},
    {u"Vollständige Adresse", FieldCondition::Always},
    {u"Straße", FieldCondition::Always},
    {u"Postfach", FieldCondition::Always},
    {u"Region", FieldCondition::Always},
    {u"PLZ", FieldCondition::Always},
    {u"Ort", FieldCondition::Always},
    {u"Land", FieldCondition::Always},
    {u"------- Weitere Felder: -----------", FieldCondition::Always},
    {u"Abrechnungsinformation", FieldCondition::Always},
    {u"Abteilung", FieldCondition::Always},
    {u"Adresse (Internet Frei-/Gebucht)", FieldCondition::Always},
    {u"Adresse geschäftlich", FieldCondition::Always},
    {u"Adresse geschäftlich: Land", FieldCondition::Always},
    {u"Adresse geschäftlich: Ort", FieldCondition::Always},
    {u"Adresse geschäftlich: PLZ", FieldCondition::Always},
    {u"Adresse geschäftlich: Postfach", FieldCondition::Always},
    {u"Adresse geschäftlich: Region", FieldCondition::Always},
    {u"Adresse geschäftlich: Straße", FieldCondition::Always},
    {u"Adresse privat", FieldCondition::Always},
    {u"Adresse privat: Land", FieldCondition::Always},
    {u"Adresse privat: Ort", FieldCondition::Always},
    {u"Adresse privat: PLZ", FieldCondition::Always},
    {u"Adresse privat: Postfach", FieldCondition::Always},
    {u"Adresse privat: Region", FieldCondition::Always},
    {u"Adresse privat: Straße", FieldCondition::Always},
    {u"Anrede", FieldCondition::Always},
    {u"Assistent", FieldCondition::Always},
    {u"Autotelefon", FieldCondition::Always},
    {u"Benutzerfeld 1", FieldCondition::Always},
    {u"Benutzerfeld 2", FieldCondition::Always},
    {u"Benutzerfeld 3", FieldCondition::Always},
    {u"Benutzerfeld 4", FieldCondition::Always},
    {u"Beruf", FieldCondition::Always},
    {u"Betreff", FieldCondition::Always},
    {u"Bundesland", FieldCondition::Always},
    {u"Büro", FieldCondition::Always},
    {u"Ehepartner/Partner", FieldCondition::Always},
    {u"E-Mail-1 Adresse", FieldCondition::Always},
    {u"E-Mail-1 Angezeigter Name", FieldCondition::Always},
    {u"E-Mail-2 Adresse", FieldCondition::Always},
    {u"E-Mail-2 Angezeigter Name", FieldCondition::Always},
    {u"E-Mail-3 Adresse", FieldCondition::Always},
    {u"E-Mail-3 Angezeigter Name", FieldCondition::Always},
    {u"Empfohlen von", FieldCondition::Always},
    {u"Erstellt von (BCM)", FieldCondition::ElevenOrAbove},
    {u"Fax geschäftlich", FieldCondition::Always},
    {u"Fax privat", FieldCondition::Always},
    {u"FTP-Seite", FieldCondition::Always},
    {u"Funkruf", FieldCondition::Always},
    {u"Geändert durch (BCM)", FieldCondition::AboveEleven},
    {u"Geändert von (BCM)", FieldCondition::Eleven},
    {u"Gebiet (BCM)", FieldCondition::ElevenOrAbove},
    {u"Geburtstag", FieldCondition::Always},
    {u"Geschlecht", FieldCondition::Always},
    {u"Haupttelefon", FieldCondition::Always},
    {u"Hobbys", FieldCondition::Always},
    {u"Homepage geschäftlich", FieldCondition::Always},
    {u"Homepage privat", FieldCondition::Always},
    {u"IM-Adresse", FieldCondition::Always},
    {u"Initialen", FieldCondition::Always},
    {u"Initiiert von (BCM)", FieldCondition::ElevenOrAbove},
    {u"Interessiert an (BCM)", FieldCondition::AboveEleven},
    {u"ISDN", FieldCondition::Always},
    {u"Jahrestag", FieldCondition::Always},
    {u"Kategorien", FieldCondition::Always},
    {u"Kinder", FieldCondition::Always},
    {u"Kinder (BCM)", FieldCondition::ElevenOrAbove},
    {u"Kontaktbewertung (BCM)", FieldCondition::AboveEleven},
    {u"Kontakte", FieldCondition::Always},
    {u"Konto", FieldCondition::Always},
    {u"Kontonummer (BCM)", FieldCondition::AboveEleven},
    {u"Kundennummer", FieldCondition::Always},
    {u"Land", FieldCondition::Always},
    {u"Mitarbeiter (BCM)", FieldCondition::AboveEleven},
    {u"Mobiltelefon", FieldCondition::Always},
    {u"Name", FieldCondition::Always},
    {u"Name Assistent", FieldCondition::Always},
    {u"Name des Partner", FieldCondition::Always},
    {u"Namenszusatz", FieldCondition::Always},
    {u"Netzwerkname des Computers", FieldCondition::Always},
    {u"Organisations Nr.", FieldCondition::Always},
    {u"Pager", FieldCondition::Always},
    {u"PLZ", FieldCondition::Always},
    {u"Position", FieldCondition::Always},
    {u"Postanschrift", FieldCondition::Always},
    {u"Postfach", FieldCondition::Always},
    {u"Primärer Kontakt (BCM)", FieldCondition::ElevenOrAbove},
    {u"Privat (Kästchen)", FieldCondition::Always},
    {u"Quelle (BCM)", FieldCondition::AboveEleven},
    {u"Regierungs Nr.", FieldCondition::Always},
    {u"Reisekilometer", FieldCondition::Always},
    {u"Spitzname", FieldCondition::Always},
    {u"Sprache", FieldCondition::Always},
    {u"Stadt", FieldCondition::Always},
    {u"Straße", FieldCondition::Always},
    {u"Telefon Assistent", FieldCondition::Always},
    {u"Telefon für Rückmeldung", FieldCondition::Always},
    {u"Telefon geschäftlich", FieldCondition::Always},
    {u"Telefon geschäftlich 2", FieldCondition::Always},
    {u"Telefon privat", FieldCondition::Always},
    {u"Telefon privat 2", FieldCondition::Always},
    {u"Telefonzentrale Firma", FieldCondition::Always},
    {u"Telex", FieldCondition::Always},
    {u"Texttelefon", FieldCondition::Always},
    {u"Tickersymbol (BCM)", FieldCondition::AboveEleven},
    {u"Übergeordneter Firmenname (BCM)", FieldCondition::ElevenOrAbove},
    {u"Vorgesetzter", FieldCondition::Always},
    {u"Webseite", FieldCondition::Always},
    {u"Weitere Adresse", FieldCondition::Always},
    {u"Weitere Adresse: Land", FieldCondition::Always},
    {u"Weitere Adresse: Ort", FieldCondition::Always},
    {u"Weitere Adresse: PLZ", FieldCondition::Always},
    {u"Weitere Adresse: Postfach", FieldCondition::Always},
    {u"Weitere Adresse: Region", FieldCondition::Always},
    {u"Weitere Adresse: Straße", FieldCondition::Always},
    {u"Weitere Vornamen", FieldCondition::Always},
    {u"Weiteres Fax", FieldCondition::Always},
    {u"Weiteres Telefon", FieldCondition::Always},
};

// Listed in display order, which is not strictly alphabetical: "Business Address: City" comes
// before "Business Address". City, State and PO Box appear both as smart fields and later as plain
// entries. SmartLabels holds all three and OtherFields holds none, so every occurrence reads the
// address chosen at run time. Source of Lead (BCM) is conditioned on version 11 only, while Rating
// (BCM) and the other AboveEleven entries drop out at 11.
constexpr CatalogueEntry EnglishCatalogue[] = {
    {u"------ Default Fields: -------", FieldCondition::Always},
    {u"Firstname", FieldCondition::Always},
    {u"Lastname", FieldCondition::Always},
    {u"Company", FieldCondition::Always},
    {u"------- Smart Fields: --------", FieldCondition::Always},
    {u"Email address", FieldCondition::Always},
    {u"Complete address", FieldCondition::Always},
    {u"Street", FieldCondition::Always},
    {u"PO Box", FieldCondition::Always},
    {u"State", FieldCondition::Always},
    {u"Postal Code", FieldCondition::Always},
    {u"City", FieldCondition::Always},
    {u"Country", FieldCondition::Always},
    {u"------- Other Fields: --------", FieldCondition::Always},
    {u"Account", FieldCondition::Always},
    {u"Account Number (BCM)", FieldCondition::AboveEleven},
    {u"Anniversary", FieldCondition::Always},
    {u"Area of Interest (BCM)", FieldCondition::AboveEleven},
    {u"Assistant`s Name", FieldCondition::Always},
    {u"Assistant`s Phone", FieldCondition::Always},
    {u"Assistent", FieldCondition::Always},
    {u"Billing Information", FieldCondition::Always},
    {u"Birthday", FieldCondition::Always},
    {u"Business Address: City", FieldCondition::Always},
    {u"Business Address: Country", FieldCondition::Always},
    {u"Business Address: PO Box", FieldCondition::Always},
    {u"Business Address: Postal Code", FieldCondition::Always},
    {u"Business Address: State", FieldCondition::Always},
    {u"Business Address: Street", FieldCondition::Always},
    {u"Business Address", FieldCondition::Always},
    {u"Business Fax", FieldCondition::Always},
    {u"Business Home Page", FieldCondition::Always},
    {u"Business Phone 2", FieldCondition::Always},
    {u"Business Phone", FieldCondition::Always},
    {u"Callback", FieldCondition::Always},
    {u"Car Phone", FieldCondition::Always},
    {u"Categories", FieldCondition::Always},
    {u"Children", FieldCondition::Always},
    {u"City", FieldCondition::Always},
    {u"Company Main Phone", FieldCondition::Always},
    {u"Computer Network Name", FieldCondition::Always},
    {u"Contact Children (BCM)", FieldCondition::ElevenOrAbove},
    {u"Contacts", FieldCondition::Always},
    {u"Country/Region", FieldCondition::Always},
    {u"Created By (BCM)", FieldCondition::ElevenOrAbove},
    {u"Customer ID", FieldCondition::Always},
    {u"Department", FieldCondition::Always},
    {u"E-mail 2 Display As", FieldCondition::Always},
    {u"E-mail 2", FieldCondition::Always},
    {u"E-mail 3 Display As", FieldCondition::Always},
    {u"E-mail 3", FieldCondition::Always},
    {u"E-mail Display As", FieldCondition::Always},
    {u"E-mail", FieldCondition::Always},
    {u"Employees (BCM)", FieldCondition::AboveEleven},
    {u"FTP Site", FieldCondition::Always},
    {u"Full Name", FieldCondition::Always},
    {u"Gender", FieldCondition::Always},
    {u"Government ID Number", FieldCondition::Always},
    {u"Hobbies", FieldCondition::Always},
    {u"Home Address: City", FieldCondition::Always},
    {u"Home Address: Country", FieldCondition::Always},
    {u"Home Address: PO Box", FieldCondition::Always},
    {u"Home Address: Postal Code", FieldCondition::Always},
    {u"Home Address: State", FieldCondition::Always},
    {u"Home Address: Street", FieldCondition::Always},
    {u"Home Address", FieldCondition::Always},
    {u"Home Fax", FieldCondition::Always},
    {u"Home Phone 2", FieldCondition::Always},
    {u"Home Phone", FieldCondition::Always},
    {u"IM Address", FieldCondition::Always},
    {u"Initials", FieldCondition::Always},
    {u"Initiated By (BCM)", FieldCondition::ElevenOrAbove},
    {u"Internet Free/Busy Address", FieldCondition::Always},
    {u"ISDN", FieldCondition::Always},
    {u"Job title", FieldCondition::Always},
    {u"Language", FieldCondition::Always},
    {u"Mailing Address", FieldCondition::Always},
    {u"Manager`s Name", FieldCondition::Always},
    {u"Middle", FieldCondition::Always},
    {u"Mileage", FieldCondition::Always},
    {u"Mobile Phone", FieldCondition::Always},
    {u"Modified By (BCM)", FieldCondition::ElevenOrAbove},
    {u"Nickname", FieldCondition::Always},
    {u"Office", FieldCondition::Always},
    {u"Organizational ID Number", FieldCondition::Always},
    {u"Other Address: City", FieldCondition::Always},
    {u"Other Address: Country", FieldCondition::Always},
    {u"Other Address: PO Box", FieldCondition::Always},
    {u"Other Address: Postal Code", FieldCondition::Always},
    {u"Other Address: State", FieldCondition::Always},
    {u"Other Address: Street", FieldCondition::Always},
    {u"Other Address", FieldCondition::Always},
    {u"Other Fax", FieldCondition::Always},
    {u"Other Phone", FieldCondition::Always},
    {u"Pager", FieldCondition::Always},
    {u"Parent Account Name (BCM)", FieldCondition::ElevenOrAbove},
    {u"Personal Home Page", FieldCondition::Always},
    {u"PO Box", FieldCondition::Always},
    {u"Primary Contact (BCM)", FieldCondition::ElevenOrAbove},
    {u"Primary Phone", FieldCondition::Always},
    {u"Private (CheckBox)", FieldCondition::Always},
    {u"Profession", FieldCondition::Always},
    {u"Radio Phone", FieldCondition::Always},
    {u"Rating (BCM)", FieldCondition::AboveEleven},
    {u"Referred By", FieldCondition::Always},
    {u"Spouse", FieldCondition::Always},
    {u"Spouse's name", FieldCondition::Always},
    {u"State", FieldCondition::Always},
    {u"Street Address", FieldCondition::Always},
    {u"Source of Lead (BCM)", FieldCondition::Eleven},
    {u"Subject", FieldCondition::Always},
    {u"Suffix", FieldCondition::Always},
    {u"Telex", FieldCondition::Always},
    {u"Territory (BCM)", FieldCondition::ElevenOrAbove},
    {u"Ticker Symbol (BCM)", FieldCondition::AboveEleven},
    {u"Title", FieldCondition::Always},
    {u"TTY/TDD Phone", FieldCondition::Always},
    {u"User1", FieldCondition::Always},
    {u"User2", FieldCondition::Always},
    {u"User3", FieldCondition::Always},
    {u"User4", FieldCondition::Always},
    {u"Web page address", FieldCondition::Always},
    {u"ZIP/Postal Code", FieldCondition::Always},
};

// Short aliases that keep each row of OtherFields on one line.
constexpr FieldSource::Kind Property = FieldSource::Kind::Property;
constexpr FieldSource::Kind UserProperty = FieldSource::Kind::UserProperty;

// Pairs a template label with where its value is read. Both views point at string literals, which
// have static storage, so a FieldSource copied out of the table stays valid for the whole run.
struct LabelSource
{
    QStringView label;
    FieldSource source;
};

// The labels of both catalogues and the ones recognised without being offered.
constexpr LabelSource OtherFields[] = {
    {u"Abrechnungsinformation", {Property, u"BillingInformation"}},
    {u"Billing Information", {Property, u"BillingInformation"}},
    {u"Abteilung", {Property, u"Department"}},
    {u"Department", {Property, u"Department"}},
    {u"Adresse (Internet Frei-/Gebucht)", {Property, u"InternetFreeBusyAddress"}},
    {u"Internet Free/Busy Address", {Property, u"InternetFreeBusyAddress"}},
    {u"Adresse geschäftlich", {Property, u"BusinessAddress"}},
    {u"Business Address", {Property, u"BusinessAddress"}},
    {u"Adresse geschäftlich: Land", {Property, u"BusinessAddressCountry"}},
    {u"Business Address: Country", {Property, u"BusinessAddressCountry"}},
    {u"Adresse geschäftlich: Ort", {Property, u"BusinessAddressCity"}},
    {u"Business Address: City", {Property, u"BusinessAddressCity"}},
    {u"Adresse geschäftlich: PLZ", {Property, u"BusinessAddressPostalCode"}},
    {u"Business Address: Postal Code", {Property, u"BusinessAddressPostalCode"}},
    {u"Adresse geschäftlich: Postfach", {Property, u"BusinessAddressPostOfficeBox"}},
    {u"Business Address: PO Box", {Property, u"BusinessAddressPostOfficeBox"}},
    {u"Adresse geschäftlich: Region", {Property, u"BusinessAddressState"}},
    {u"Business Address: State", {Property, u"BusinessAddressState"}},
    {u"Adresse geschäftlich: Straße", {Property, u"BusinessAddressStreet"}},
    {u"Business Address: Street", {Property, u"BusinessAddressStreet"}},
    {u"Adresse privat", {Property, u"HomeAddress"}},
    {u"Home Address", {Property, u"HomeAddress"}},
    {u"Adresse privat: Land", {Property, u"HomeAddressCountry"}},
    {u"Home Address: Country", {Property, u"HomeAddressCountry"}},
    {u"Adresse privat: Ort", {Property, u"HomeAddressCity"}},
    {u"Home Address: City", {Property, u"HomeAddressCity"}},
    {u"Adresse privat: PLZ", {Property, u"HomeAddressPostalCode"}},
    {u"Home Address: Postal Code", {Property, u"HomeAddressPostalCode"}},
    {u"Adresse privat: Postfach", {Property, u"HomeAddressPostOfficeBox"}},
    {u"Home Address: PO Box", {Property, u"HomeAddressPostOfficeBox"}},
    {u"Adresse privat: Region", {Property, u"HomeAddressState"}},
    {u"Home Address: State", {Property, u"HomeAddressState"}},
    {u"Adresse privat: Straße", {Property, u"HomeAddressStreet"}},
    {u"Home Address: Street", {Property, u"HomeAddressStreet"}},
    {u"Anrede", {Property, u"Title"}},
    {u"Title", {Property, u"Title"}},
    {u"Assistent", {Property, u"AssistantName"}},
    {u"Autotelefon", {Property, u"CarTelephoneNumber"}},
    {u"Car Phone", {Property, u"CarTelephoneNumber"}},
    {u"Benutzerfeld 1", {Property, u"User1"}},
    {u"User1", {Property, u"User1"}},
    {u"Benutzerfeld 2", {Property, u"User2"}},
    {u"User2", {Property, u"User2"}},
    {u"Benutzerfeld 3", {Property, u"User3"}},
    {u"User3", {Property, u"User3"}},
    {u"Benutzerfeld 4", {Property, u"User4"}},
    {u"User4", {Property, u"User4"}},
    {u"Betreff", {Property, u"Subject"}},
    {u"Subject", {Property, u"Subject"}},
    {u"Bewertung (Finanzielle Information)", {UserProperty, u"Unternehmensbewertung"}},
    {u"Bewertung (Finanzielle Information) (BCM)", {UserProperty, u"Unternehmensbewertung"}},
    {u"Rating (BCM)", {UserProperty, u"Rating"}},
    {u"Bundesland", {Property, u"MailingAddressState"}},
    {u"Büro", {Property, u"OfficeLocation"}},
    {u"Office", {Property, u"OfficeLocation"}},
    {u"Ehepartner/Partner", {Property, u"Spouse"}},
    {u"Spouse", {Property, u"Spouse"}},
    {u"E-Mail-1 Adresse", {Property, u"Email1Address"}},
    {u"E-mail", {Property, u"Email1Address"}},
    {u"E-Mail-1 Angezeigter Name", {Property, u"Email1DisplayName"}},
    {u"E-mail Display As", {Property, u"Email1DisplayName"}},
    {u"E-Mail-2 Adresse", {Property, u"Email2Address"}},
    {u"E-mail 2", {Property, u"Email2Address"}},
    {u"E-Mail-2 Angezeigter Name", {Property, u"Email2DisplayName"}},
    {u"E-mail 2 Display As", {Property, u"Email2DisplayName"}},
    {u"E-Mail-3 Adresse", {Property, u"Email3Address"}},
    {u"E-mail 3", {Property, u"Email3Address"}},
    {u"E-Mail-3 Angezeigter Name", {Property, u"Email3DisplayName"}},
    {u"E-mail 3 Display As", {Property, u"Email3DisplayName"}},
    {u"E-Mail-Alias (Net-Meeting)", {Property, u"NetMeetingAlias"}},
    {u"E-mail alias (NetMeeting)", {Property, u"NetMeetingAlias"}},
    {u"Empfohlen von", {Property, u"ReferredBy"}},
    {u"Referred By", {Property, u"ReferredBy"}},
    {u"Erstellt von (BCM)", {UserProperty, u"Erstellt von"}},
    {u"Created By (BCM)", {UserProperty, u"Created By"}},
    {u"Fax geschäftlich", {Property, u"BusinessFaxNumber"}},
    {u"Business Fax", {Property, u"BusinessFaxNumber"}},
    {u"Fax privat", {Property, u"HomeFaxNumber"}},
    {u"Home Fax", {Property, u"HomeFaxNumber"}},
    {u"Firma", {Property, u"CompanyName"}},
    {u"Company", {Property, u"CompanyName"}},
    {u"Firmenbewertung (BCM)", {UserProperty, u"Bewertung"}},
    {u"Firmenname (BCM)", {UserProperty, u"Firmenname"}},
    {u"FTP-Seite", {Property, u"FTPSite"}},
    {u"FTP Site", {Property, u"FTPSite"}},
    {u"Funkruf", {Property, u"RadioTelephoneNumber"}},
    {u"Radio Phone", {Property, u"RadioTelephoneNumber"}},
    {u"Geändert durch (BCM)", {UserProperty, u"Geändert durch"}},
    {u"Geändert von (BCM)", {UserProperty, u"Geändert von"}},
    {u"Modified By (BCM)", {UserProperty, u"Modified By"}},
    {u"Gebiet (BCM)", {UserProperty, u"Gebiet"}},
    {u"Territory (BCM)", {UserProperty, u"Territory"}},
    {u"Geburtstag", {Property, u"Birthday"}},
    {u"Birthday", {Property, u"Birthday"}},
    {u"Geschlecht", {Property, u"Gender"}},
    {u"Gender", {Property, u"Gender"}},
    {u"Haupttelefon", {Property, u"PrimaryTelephoneNumber"}},
    {u"Primary Phone", {Property, u"PrimaryTelephoneNumber"}},
    {u"Hobbys", {Property, u"Hobby"}},
    {u"Hobbies", {Property, u"Hobby"}},
    {u"Homepage geschäftlich", {Property, u"BusinessHomePage"}},
    {u"Business Home Page", {Property, u"BusinessHomePage"}},
    {u"Homepage privat", {Property, u"PersonalHomePage"}},
    {u"Personal Home Page", {Property, u"PersonalHomePage"}},
    {u"IM-Adresse", {Property, u"IMAddress"}},
    {u"IM Address", {Property, u"IMAddress"}},
    {u"Initialen", {Property, u"Initials"}},
    {u"Initials", {Property, u"Initials"}},
    {u"Initiiert von (BCM)", {UserProperty, u"Initiiert von"}},
    {u"Initiated By (BCM)", {UserProperty, u"Initiated By"}},
    {u"Interessiert an (BCM)", {UserProperty, u"Interessiert an"}},
    {u"Area of Interest (BCM)", {UserProperty, u"Area of Interest"}},
    {u"ISDN", {Property, u"ISDNNumber"}},
    {u"Jahrestag", {Property, u"Anniversary"}},
    {u"Anniversary", {Property, u"Anniversary"}},
    {u"Kategorien", {Property, u"Categories"}},
    {u"Categories", {Property, u"Categories"}},
    {u"Kinder", {Property, u"Children"}},
    {u"Children", {Property, u"Children"}},
    {u"Kinder (BCM)", {UserProperty, u"Kindes des Kontakts"}},
    {u"Contact Children (BCM)", {UserProperty, u"Contact Children"}},
    {u"Kontaktbewertung (BCM)", {UserProperty, u"Bewertung"}},
    {u"Kontakte", {Property, u"Links"}},
    {u"Contacts", {Property, u"Links"}},
    {u"Konto", {Property, u"Account"}},
    {u"Account", {Property, u"Account"}},
    {u"Kontonummer (BCM)", {UserProperty, u"Kontonummer"}},
    {u"Account Number (BCM)", {UserProperty, u"Account Number"}},
    {u"Kundennummer", {Property, u"CustomerID"}},
    {u"Customer ID", {Property, u"CustomerID"}},
    {u"Country/Region", {Property, u"MailingAddressCountry"}},
    {u"Quelle (BCM)", {UserProperty, u"Leadursprung"}},
    {u"Source of Lead (BCM)", {UserProperty, u"Source of Lead"}},
    {u"Mitarbeiter (BCM)", {UserProperty, u"Mitarbeiter"}},
    {u"Employees (BCM)", {UserProperty, u"Employees"}},
    {u"Mobiltelefon", {Property, u"MobileTelephoneNumber"}},
    {u"Mobile Phone", {Property, u"MobileTelephoneNumber"}},
    {u"Name", {Property, u"FullName"}},
    {u"Full Name", {Property, u"FullName"}},
    {u"Nachname", {Property, u"LastName"}},
    {u"Lastname", {Property, u"LastName"}},
    {u"Name Assistent", {Property, u"AssistantName"}},
    {u"Assistant`s Name", {Property, u"AssistantName"}},
    {u"Name des Partner", {Property, u"Spouse"}},
    {u"Spouse's name", {Property, u"Spouse"}},
    {u"Namenszusatz", {Property, u"Suffix"}},
    {u"Suffix", {Property, u"Suffix"}},
    {u"Netzwerkname des Computers", {Property, u"ComputerNetworkName"}},
    {u"Computer Network Name", {Property, u"ComputerNetworkName"}},
    {u"Organisations Nr.", {Property, u"OrganizationalIDNumber"}},
    {u"Organizational ID Number", {Property, u"OrganizationalIDNumber"}},
    {u"Pager", {Property, u"PagerNumber"}},
    {u"Parent Account Name (BCM)", {UserProperty, u"Parent Account Name"}},
    {u"ZIP/Postal Code", {Property, u"MailingAddressPostalCode"}},
    {u"Position", {Property, u"JobTitle"}},
    {u"Job title", {Property, u"JobTitle"}},
    {u"Postanschrift", {Property, u"MailingAddress"}},
    {u"Mailing Address", {Property, u"MailingAddress"}},
    {u"Primärer Kontakt (BCM)", {UserProperty, u"Primärer Kontakt"}},
    {u"Primary Contact (BCM)", {UserProperty, u"Primary Contact"}},
    {u"Privat (Kästchen)", {Property, u"Sensitivity"}},
    {u"Private (CheckBox)", {Property, u"Sensitivity"}},
    {u"Regierungs Nr.", {Property, u"GovernmentIDNumber"}},
    {u"Government ID Number", {Property, u"GovernmentIDNumber"}},
    {u"Reisekilometer", {Property, u"Mileage"}},
    {u"Mileage", {Property, u"Mileage"}},
    {u"Spitzname", {Property, u"NickName"}},
    {u"Nickname", {Property, u"NickName"}},
    {u"Speichern unter", {Property, u"FileAs"}},
    {u"Sprache", {Property, u"Language"}},
    {u"Language", {Property, u"Language"}},
    {u"Stadt", {Property, u"MailingAddressCity"}},
    {u"Street Address", {Property, u"MailingAddressStreet"}},
    {u"Beruf", {Property, u"Profession"}},
    {u"Profession", {Property, u"Profession"}},
    {u"Telefon Assistent", {Property, u"AssistantTelephoneNumber"}},
    {u"Assistant`s Phone", {Property, u"AssistantTelephoneNumber"}},
    {u"Telefon für Rückmeldung", {Property, u"CallbackTelephoneNumber"}},
    {u"Callback", {Property, u"CallbackTelephoneNumber"}},
    {u"Telefon geschäftlich", {Property, u"BusinessTelephoneNumber"}},
    {u"Business Phone", {Property, u"BusinessTelephoneNumber"}},
    {u"Telefon geschäftlich 2", {Property, u"Business2TelephoneNumber"}},
    {u"Business Phone 2", {Property, u"Business2TelephoneNumber"}},
    {u"Telefon privat", {Property, u"HomeTelephoneNumber"}},
    {u"Home Phone", {Property, u"HomeTelephoneNumber"}},
    {u"Telefon privat 2", {Property, u"Home2TelephoneNumber"}},
    {u"Home Phone 2", {Property, u"Home2TelephoneNumber"}},
    {u"Telefonzentrale Firma", {Property, u"CompanyMainTelephoneNumber"}},
    {u"Company Main Phone", {Property, u"CompanyMainTelephoneNumber"}},
    {u"Telexnummer", {Property, u"TelexNumber"}},
    {u"Telex", {Property, u"TelexNumber"}},
    {u"Texttelefon", {Property, u"TTYTDDTelephoneNumber"}},
    {u"TTY/TDD Phone", {Property, u"TTYTDDTelephoneNumber"}},
    {u"Tickersymbol (BCM)", {UserProperty, u"Tickersymbol"}},
    {u"Ticker Symbol (BCM)", {UserProperty, u"Ticker Symbol"}},
    {u"Übergeordneter Firmenname (BCM)", {UserProperty, u"Übergeordneter Firmenname"}},
    {u"Vorgesetzter", {Property, u"ManagerName"}},
    {u"Manager`s Name", {Property, u"ManagerName"}},
    {u"Vorname", {Property, u"FirstName"}},
    {u"Firstname", {Property, u"FirstName"}},
    {u"Webseite", {Property, u"WebPage"}},
    {u"Web page address", {Property, u"WebPage"}},
    {u"Weitere Adresse", {Property, u"OtherAddress"}},
    {u"Other Address", {Property, u"OtherAddress"}},
    {u"Weitere Adresse: Land", {Property, u"OtherAddressCountry"}},
    {u"Other Address: Country", {Property, u"OtherAddressCountry"}},
    {u"Weitere Adresse: Ort", {Property, u"OtherAddressCity"}},
    {u"Other Address: City", {Property, u"OtherAddressCity"}},
    {u"Weitere Adresse: PLZ", {Property, u"OtherAddressPostalCode"}},
    {u"Other Address: Postal Code", {Property, u"OtherAddressPostalCode"}},
    {u"Weitere Adresse: Postfach", {Property, u"OtherAddressPostOfficeBox"}},
    {u"Other Address: PO Box", {Property, u"OtherAddressPostOfficeBox"}},
    {u"Weitere Adresse: Region", {Property, u"OtherAddressState"}},
    {u"Other Address: State", {Property, u"OtherAddressState"}},
    {u"Weitere Adresse: Straße", {Property, u"OtherAddressStreet"}},
    {u"Other Address: Street", {Property, u"OtherAddressStreet"}},
    {u"Weitere Vornamen", {Property, u"MiddleName"}},
    {u"Middle", {Property, u"MiddleName"}},
    {u"Weiteres Fax", {Property, u"OtherFaxNumber"}},
    {u"Other Fax", {Property, u"OtherFaxNumber"}},
    {u"Weiteres Telefon", {Property, u"OtherTelephoneNumber"}},
    {u"Other Phone", {Property, u"OtherTelephoneNumber"}},
};

// Pairs a label with the smart field it selects; the view points at a literal, like the labels of
// LabelSource.
struct SmartLabel
{
    QStringView label;
    SmartField field;
};

// Searched in order by smartFieldOf. Zip is recognised here but offered by neither catalogue.
// Region and State both select the State field, and Land and Country both select the Country
// field.
constexpr SmartLabel SmartLabels[] = {
    {u"E-Mail-Adresse", SmartField::EmailAddress},
    {u"Email address", SmartField::EmailAddress},
    {u"Vollständige Adresse", SmartField::CompleteAddress},
    {u"Complete address", SmartField::CompleteAddress},
    {u"Straße", SmartField::Street},
    {u"Street", SmartField::Street},
    {u"Postfach", SmartField::PostOfficeBox},
    {u"PO Box", SmartField::PostOfficeBox},
    {u"Region", SmartField::State},
    {u"State", SmartField::State},
    {u"PLZ", SmartField::PostalCode},
    {u"Postal Code", SmartField::PostalCode},
    {u"Zip", SmartField::PostalCode},
    {u"Ort", SmartField::City},
    {u"City", SmartField::City},
    {u"Land", SmartField::Country},
    {u"Country", SmartField::Country},
};

// Decides whether a catalogue entry appears, from the bcmInstalled flag and the host version. With
// the flag set and version 11, Always, ElevenOrAbove and Eleven pass and AboveEleven fails. At
// version 12, Always, ElevenOrAbove and AboveEleven pass and Eleven fails. Without the flag, only
// Always passes, whatever the version.
bool isOffered(FieldCondition condition, bool bcmInstalled, int hostVersion)
{
    switch (condition) {
    case FieldCondition::Always:
        return true;
    case FieldCondition::AboveEleven:
        // Strictly greater: 11 itself is excluded.
        return bcmInstalled && hostVersion > 11;
    case FieldCondition::ElevenOrAbove:
        return bcmInstalled && hostVersion >= 11;
    case FieldCondition::Eleven:
        return bcmInstalled && hostVersion == 11;
    }
    // Reached only by a value outside the four enumerators; such an entry is not offered.
    return false;
}

} // namespace

// Builds the field list for one language, filtered by the flag and the host version. The result
// keeps catalogue order, including the group headers and any label listed twice.
QString GetFieldList(const QString &language, bool bcmInstalled, int hostVersion)
{
    QStringList labels;
    // A generic lambda, so one loop serves both arrays although their lengths and types differ.
    const auto add = [&](const auto &catalogue) {
        // Each label is converted to an owning QString, so the joined result does not refer back
        // to the static tables.
        for (const CatalogueEntry &entry : catalogue) {
            if (isOffered(entry.condition, bcmInstalled, hostVersion))
                labels.append(entry.label.toString());
        }
    };
    // The choice rests on isGerman alone; any language text it does not accept gets the English
    // catalogue.
    if (isGerman(language))
        add(GermanCatalogue);
    else
        add(EnglishCatalogue);
    // Separators go only between labels, with none at the end. For German without the flag, the
    // result begins "------ Standard Felder: -------;Vorname;Nachname;Firma;".
    return labels.join(u';');
}

// Maps a label to its smart field, or nothing. The match is exact and case-sensitive, with no
// trimming: "zip" or "City " returns nothing. A linear scan suffices for seventeen entries, and
// the first match wins.
std::optional<SmartField> smartFieldOf(const QString &label)
{
    for (const SmartLabel &smart : SmartLabels) {
        // The QString is compared with the QStringView by content, so no temporary string is
        // built.
        if (label == smart.label)
            return smart.field;
    }
    return std::nullopt;
}

// Maps a label outside the smart fields to its Property or UserProperty source. Lookup is exact
// and case-sensitive, like smartFieldOf.
std::optional<FieldSource> fieldSourceOf(const QString &label)
{
    // Built once, on the first call. C++ guarantees a function-local static is initialised exactly
    // once even if several threads call at the same moment, and afterwards the hash is only read.
    static const QHash<QString, FieldSource> sources = [] {
        QHash<QString, FieldSource> table;
        // QHash::insert replaces an existing key, so a label listed twice would keep the later
        // source.
        for (const LabelSource &entry : OtherFields)
            table.insert(entry.label.toString(), entry.source);
        return table;
    }();
    const auto it = sources.constFind(label);
    // A miss yields nullopt. The caller, not this function, decides what an unknown label means.
    if (it == sources.cend())
        return std::nullopt;
    // Returns a copy of the FieldSource. Its name still views a static literal, so it never
    // dangles.
    return *it;
}

// Chooses the address prefix for the smart address fields. Only emptiness is tested, so text made
// only of spaces still counts as filled.
QString chosenAddressKind(const QString &businessAddress, const QString &homeAddress)
{
    // A business address wins even when a home address is also filled.
    if (!businessAddress.isEmpty())
        return u"Business"_s;
    // Home is chosen only when the business address is empty and the home address is not. When
    // both are empty the result is "Other", without checking whether an other address exists.
    // Example: business "" and home "Lindenweg 3" gives "Home"; business "" and home "" gives
    // "Other".
    return homeAddress.isEmpty() ? u"Other"_s : u"Home"_s;
}

// Builds the contact property that a smart field reads. The address fields join addressKind to a
// fixed suffix, and the names produced match the Property names that OtherFields uses for the same
// addresses.
QString smartFieldProperty(SmartField field, const QString &addressKind, const QString &email1,
                           const QString &email2)
{
    switch (field) {
    case SmartField::EmailAddress:
        return !email1.isEmpty()   ? u"Email1Address"_s
               : !email2.isEmpty() ? u"Email2Address"_s
                                   : u"Email3Address"_s;
    case SmartField::CompleteAddress:
        // Business gives "BusinessAddress", the same property the label "Business Address" reads
        // through OtherFields.
        return addressKind + u"Address"_s;
    case SmartField::Street:
        return addressKind + u"AddressStreet"_s;
    case SmartField::PostOfficeBox:
        return addressKind + u"AddressPostOfficeBox"_s;
    case SmartField::State:
        return addressKind + u"AddressState"_s;
    case SmartField::PostalCode:
        // Home gives "HomeAddressPostalCode". addressKind is not checked, so any text is used as
        // the prefix as it stands.
        return addressKind + u"AddressPostalCode"_s;
    case SmartField::City:
        return addressKind + u"AddressCity"_s;
    case SmartField::Country:
        return addressKind + u"AddressCountry"_s;
    }
    // Reached only by a value outside the enumerators; the empty string then names no property.
    return {};
}

} // namespace quillmend

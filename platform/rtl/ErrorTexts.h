// The error texts of the layer that reach the user, in German, one wording per error: a conversion that fails
// in the run-time library, in a field or in a date edit reads the same. %1, %2, ... are filled in with arg().
#pragma once

#include <QString>

// Conversions of text.
inline const QString SInvalidInteger = QStringLiteral("''%1'' ist kein gültiger Integerwert");
// C++ gives a doubled apostrophe no special meaning, so both characters stay in the text:
// arg("1x") yields ''1x'' ist kein gültiger Gleitkommawert. Empty input shows as four apostrophes
// in a row.
inline const QString SInvalidFloat = QStringLiteral("''%1'' ist kein gültiger Gleitkommawert");
// arg() is const and returns a filled-in copy, so the shared constant keeps its %1 for the next
// error. A caller that drops the returned copy would show the bare marker.
inline const QString SInvalidDate = QStringLiteral("''%1'' ist kein gültiges Datum");
inline const QString SInvalidDateTime = QStringLiteral("''%1'' ist kein gültiger Wert für Datum und Zeit");
inline const QString SInvalidTime = QStringLiteral("''%1'' ist keine gültige Zeit");
// The format put in for %1 may hold percent signs itself. With %2d the result contains '%2d' and
// stays right as long as no further arg() follows; a second call would take the inserted %2 for a
// marker and replace it.
inline const QString SInvalidFormat = QStringLiteral("Format '%1' ungültig oder nicht kompatibel mit Argument");
inline const QString SArgumentMissing = QStringLiteral("Kein Argument für Format '%1'");

// Arithmetic and dates.
inline const QString SInvalidOp = QStringLiteral("Ungültige Gleitkommaoperation");
inline const QString SDivByZero = QStringLiteral("Division durch Null");
// The floating-point counterpart of SDivByZero. The exception classes split the same way,
// EZeroDivide below EMathError and EDivByZero below EIntError, so the text and the class of one
// error should come from the same side.
inline const QString SZeroDivide = QStringLiteral("Gleitkommadivision durch Null");
inline const QString SIntOverflow = QStringLiteral("Integer-Überlauf");
// There is no marker here, so the rejected year, month and day do not appear. Calling arg() on
// such a text leaves it unchanged and makes Qt log a warning about the missing marker.
inline const QString SDateEncodeError = QStringLiteral("Ungültiges Argument zum Codieren des Datums");
inline const QString STimeEncodeError = QStringLiteral("Ungültiges Argument zum Codieren der Uhrzeit");

// Files: the file's name, then the reason.
inline const QString SFileWriteError = QStringLiteral("Die Datei %1 kann nicht geschrieben werden:\r%2");

// Fields and data sets: the field's display name first.
inline const QString SFieldRangeError =
    QStringLiteral("%1 ist kein gültiger Wert für das Feld '%2'. Der erlaubte Bereich ist %3 bis %4");
// The rejected value is %1 and the field's name %2, the reverse of what the group's heading
// suggests. Swapped arguments still compile, since both are strings:
// arg("vielleicht").arg("Bezahlt") is the right order.
inline const QString SInvalidBoolField = QStringLiteral("''%1'' ist kein gültiger Wahrheitswert für das Feld '%2'");
// Unlike SInvalidBoolField, %1 is the field here and the rejected value is not shown. The next two
// texts also take the field's name as their single argument.
inline const QString SInvalidFieldValue = QStringLiteral("Ungültiger Wert für das Feld '%1'");
inline const QString SFieldRequired = QStringLiteral("Das Feld '%1' muss einen Wert haben");
inline const QString SFieldReadOnly = QStringLiteral("Das Feld '%1' kann nicht geändert werden");
inline const QString SDataSetReadOnly = QStringLiteral("Eine schreibgeschützte Datenmenge kann nicht geändert werden");

// Edit masks: a required position left empty.
inline const QString SMaskEditErr = QStringLiteral("Ungültiger Eingabewert. Mit Esc verwerfen Sie die Änderungen");

// Grids: a cell, column or row number outside the grid, and fixed counts that leave no cell to scroll.
inline const QString SGridIndexOutOfRange = QStringLiteral("Gitterindex außerhalb des gültigen Bereichs");
// The count of fixed columns has to be strictly smaller than the column count: with 5 columns, 4
// may be fixed, while 5 is refused because no column would be left to scroll.
inline const QString SFixedColTooBig =
    QStringLiteral("Die Anzahl der festen Spalten muss kleiner sein als die Anzahl der Spalten");
inline const QString SFixedRowTooBig =
    QStringLiteral("Die Anzahl der festen Zeilen muss kleiner sein als die Anzahl der Zeilen");

// Lists and string lists: the index or count that was refused.
inline const QString SListIndexError = QStringLiteral("Listenindex überschreitet das Maximum (%1)");
// The number in brackets is the refused capacity, although after the word Maximum it can be read
// as the limit. A negative request shows as it is: arg(-1) ends in (-1).
inline const QString SListCapacityError = QStringLiteral("Listenkapazität überschreitet das Maximum (%1)");
inline const QString SListCountError = QStringLiteral("Listenanzahl überschreitet das Maximum (%1)");
inline const QString SDuplicateString = QStringLiteral("In der Stringliste sind Duplikate nicht erlaubt");
// Inserting at a chosen place and keeping a sorted order exclude each other, so this text names
// the state of the list and not an index.
inline const QString SSortedListError = QStringLiteral("Operation bei sortierten Stringlisten nicht erlaubt");

// Streams, files and resources.
inline const QString SReadError = QStringLiteral("Stream-Lesefehler");
inline const QString SWriteError = QStringLiteral("Stream-Schreibfehler");
inline const QString SMemoryStreamError = QStringLiteral("Kein Speicher mehr beim Erweitern eines Speicher-Streams");
// Creating and opening have separate texts, matching the separate classes EFCreateError and
// EFOpenError. Neither text gives the reason for the failure; SFileWriteError has a second marker
// for that.
inline const QString SFCreateError = QStringLiteral("Die Datei %1 kann nicht erstellt werden");
inline const QString SFOpenError = QStringLiteral("Die Datei %1 kann nicht geöffnet werden");
inline const QString SFSetSizeError = QStringLiteral("Die Größe der Datei %1 kann nicht geändert werden");
// A file the user named for writing that is one of the cash book's own files: the name typed, then the own file.
inline const QString SOwnFileRefused = QStringLiteral("Die Datei %1 gehört zum Kassenbuch und darf nicht überschrieben "
                                                      "werden!\rBitte wählen Sie einen anderen Dateinamen.");
// Both markers take file names, and a name may itself contain a marker. Chained calls replace the
// lowest number first: if the typed name is a%1.txt, the second arg() fills the %1 inside that
// name and leaves %2 standing. The form arg(typed, own) fills both in one pass and avoids this.
inline const QString SOwnFileRefusedVia =
    QStringLiteral("Die Datei %1 ist die Datei %2 des Kassenbuchs und darf nicht überschrieben werden!\rBitte wählen "
                   "Sie einen anderen Dateinamen.");
inline const QString SResNotFound = QStringLiteral("Ressource %1 nicht gefunden");

// Components, classes and threads.
inline const QString SAssignError = QStringLiteral("%1 kann nicht zu %2 zugewiesen werden");
// The quotes make an empty or blank name visible: arg("") gives '' ist kein gültiger
// Komponentenname.
inline const QString SInvalidName = QStringLiteral("'%1' ist kein gültiger Komponentenname");
inline const QString SDuplicateName = QStringLiteral("Eine Komponente mit der Bezeichnung %1 existiert bereits");
inline const QString SClassNotFound = QStringLiteral("Klasse %1 nicht gefunden");
inline const QString SThreadStarted = QStringLiteral("Der Thread wurde bereits gestartet");
// Waiting needs the thread object to outlive the wait. An object that frees itself at its end
// gives no such guarantee, so the wait is refused with this text.
inline const QString SThreadFreesItself =
    QStringLiteral("Auf einen Thread, der sich selbst freigibt, kann nicht gewartet werden");
// A thread that waited for its own end would block for good, because it could not reach that end
// while waiting.
inline const QString SThreadWaitsForItself = QStringLiteral("Ein Thread kann nicht auf sich selbst warten");

// Pictures.
inline const QString SInvalidBitmap = QStringLiteral("Bitmap ist ungültig");
inline const QString SInvalidIcon = QStringLiteral("Symbol ist ungültig");
inline const QString SChangeIconSize = QStringLiteral("Die Größe eines Symbols kann nicht geändert werden");
// The dot belongs to the template, so the extension goes in without one: arg("xyz") gives (.xyz),
// whereas arg(".xyz") would show two dots.
inline const QString SUnknownExtension = QStringLiteral("Unbekannte Bilddateierweiterung (.%1)");
inline const QString SOutOfResources = QStringLiteral("Systemressourcen erschöpft.");
// Width comes first, then height, both in pixels. SBitmapSizeRefused uses the same order but means
// a size that is not accepted, whereas this one means that memory did not suffice.
inline const QString SBitmapTooLargeForMemory =
    QStringLiteral("Für ein Bitmap von %1 x %2 Pixeln reicht der Arbeitsspeicher nicht aus");

// Bitmaps read from files, icons and metafiles; inside a metafile they follow SMetafileBitmap.
inline const QString SBitmapHeaderOutside = QStringLiteral("Der Kopf des Bitmaps liegt außerhalb seines Eintrags");
inline const QString SBitmapHeaderUnsupported = QStringLiteral("Das Bitmap hat einen nicht unterstützten Kopf");
// The number is the colour depth as read, so the message shows what the picture contains: arg(2)
// ends in Farbtiefe 2.
inline const QString SBitmapDepthUnsupported = QStringLiteral("Das Bitmap hat die nicht unterstützte Farbtiefe %1");
inline const QString SBitmapSizeRefused = QStringLiteral("Die Bitmapgröße %1 x %2 wird nicht angenommen");
// This concerns where the colour table lies; SBitmapColorIndexOutside concerns a pixel that points
// past a table which could itself be read.
inline const QString SBitmapColorTableOutside =
    QStringLiteral("Die Farbtabelle des Bitmaps liegt außerhalb ihres Eintrags");
inline const QString SBitmapBitsTruncated = QStringLiteral("Die Bildpunkte des Bitmaps sind abgeschnitten");
// The index comes first, then the number of entries. Indexes count from zero, so an index equal to
// the size is already outside: with 16 entries, 0 to 15 are valid and 16 is reported as Farbindex
// 16, Größe 16.
inline const QString SBitmapColorIndexOutside =
    QStringLiteral("Der Farbindex %1 liegt außerhalb der Farbtabelle des Bitmaps (Größe %2)");
inline const QString SBitmapMaskTruncated = QStringLiteral("Die Maske des Bitmaps ist abgeschnitten");

// Enhanced metafiles (report pages, saved reports, pasted pictures): what is wrong, with the number read.
inline const QString SMetafileTruncated = QStringLiteral("Die Metadatei ist abgeschnitten");
// The bytes present come first, then the bytes expected: arg(80).arg(100) gives 80 von 100 Bytes.
// SMetafileTruncated serves where no such pair of numbers is at hand.
inline const QString SMetafileTruncatedAt = QStringLiteral("Die Metadatei ist abgeschnitten: %1 von %2 Bytes");
inline const QString SMetafileTruncatedInRecord = QStringLiteral("Die Metadatei endet mitten in einem Eintrag");
inline const QString SMetafileTooLarge = QStringLiteral("Die Metadatei ist zu groß");
inline const QString SNotAMetafile = QStringLiteral("Keine erweiterte Metadatei");
inline const QString SMetafileSizeInvalid = QStringLiteral("Die Größe %1 der Metadatei ist ungültig");
inline const QString SMetafileHeaderSizeInvalid = QStringLiteral("Die Kopfgröße %1 der Metadatei ist ungültig");
// The number is the surplus, not the file's size: 1010 bytes of data with an end at 1000 give
// arg(10).
inline const QString SMetafileBeyondEnd = QStringLiteral("Die Metadatei hat %1 Bytes hinter ihrem Ende");
inline const QString SMetafileCountsInvalid = QStringLiteral("Die Zähler im Kopf der Metadatei sind ungültig");
inline const QString SMetafileDeviceInvalid = QStringLiteral("Das Referenzgerät der Metadatei ist ungültig");
inline const QString SMetafileExtentInvalid = QStringLiteral("Rahmen oder Umriss der Metadatei sind zu groß");
inline const QString SMetafileDescriptionOutside =
    QStringLiteral("Die Beschreibung der Metadatei liegt außerhalb ihres Kopfes");
inline const QString SMetafileAfterEnd = QStringLiteral("Die Metadatei hat Einträge hinter ihrem Endeintrag");
inline const QString SMetafileRecordSizeInvalid = QStringLiteral("Die Eintragsgröße %1 der Metadatei ist ungültig");
// The number is the size that the record claims. The size may be plausible in itself and still not
// fit into the bytes left, which is what separates this text from SMetafileRecordSizeInvalid.
inline const QString SMetafileRecordPastEnd =
    QStringLiteral("Ein Eintrag der Metadatei von %1 Bytes reicht über ihr Ende hinaus");
// A surplus of records can be noticed as soon as the header's count is passed, before the total is
// known, so this text carries no numbers. SMetafileRecordCount needs the total.
inline const QString SMetafileMoreRecords = QStringLiteral("Die Metadatei enthält mehr Einträge, als ihr Kopf zählt");
inline const QString SMetafileNoEnd = QStringLiteral("Der Metadatei fehlt der Endeintrag");
// The records found come first and the header's count second: arg(11).arg(12) says that 11 are
// there and the header counts 12.
inline const QString SMetafileRecordCount = QStringLiteral("Die Metadatei enthält %1 Einträge, ihr Kopf zählt %2");
inline const QString SMetafileRecordTooShort = QStringLiteral("Der Eintrag %1 der Metadatei ist zu kurz");
inline const QString SMetafileSecondHeader = QStringLiteral("Die Metadatei enthält einen zweiten Kopf");
inline const QString SMetafileHandleRange =
    QStringLiteral("Das Objekt-Handle %1 der Metadatei liegt außerhalb des gültigen Bereichs");
// Creating into an occupied number and using an empty one are opposite errors; the second has its
// own text, SMetafileObjectMissing. Both show the object's number.
inline const QString SMetafileObjectTwice = QStringLiteral("Die Metadatei erzeugt das Objekt %1 zweimal");
inline const QString SMetafileUnknownStockObject = QStringLiteral("Unbekanntes Standardobjekt %1 in der Metadatei");
inline const QString SMetafileObjectMissing = QStringLiteral("Die Metadatei verwendet das nicht vorhandene Objekt %1");
inline const QString SMetafileSavesTooDeeply = QStringLiteral("Die Metadatei speichert ihren Zustand zu tief");
// The counterpart of SMetafileSavesTooDeeply: saves and restores work like a stack, so a restore
// can reach back no further than the states saved before it.
inline const QString SMetafileRestoresUnsaved =
    QStringLiteral("Die Metadatei stellt einen Zustand wieder her, den sie nie gespeichert hat");
inline const QString SMetafilePaletteOutside =
    QStringLiteral("Die Palette der Metadatei liegt außerhalb ihres Eintrags");
inline const QString SMetafilePenBitmapOutside =
    QStringLiteral("Das Stiftbitmap der Metadatei liegt außerhalb seines Eintrags");
inline const QString SMetafilePenStyleOutside =
    QStringLiteral("Die Stiftmuster der Metadatei liegen außerhalb ihres Eintrags");
// The count is the one stated in the record. It is refused when the points it announces would need
// more bytes than the record has, so the number shown can be far larger than the points really
// there.
inline const QString SMetafilePointCount = QStringLiteral("Die Punktanzahl %1 der Metadatei übersteigt ihren Eintrag");
inline const QString SMetafileTextOutside = QStringLiteral("Ein Text der Metadatei liegt außerhalb seines Eintrags");
inline const QString SMetafileAdvancesOutside =
    QStringLiteral("Die Zeichenabstände der Metadatei liegen außerhalb ihres Eintrags");
inline const QString SMetafileUnknownClipMode = QStringLiteral("Unbekannter Clipping-Modus %1 in der Metadatei");
inline const QString SMetafileRegionOutside =
    QStringLiteral("Eine Region der Metadatei liegt außerhalb ihres Eintrags");
inline const QString SMetafileClipWithoutRegion =
    QStringLiteral("Die Metadatei verknüpft den Clipping-Bereich mit keiner Region");
inline const QString SMetafileRegionLayout = QStringLiteral("Eine Region der Metadatei hat einen unbekannten Aufbau");
inline const QString SMetafileRegionCount =
    QStringLiteral("Die Rechteckanzahl %1 einer Region der Metadatei übersteigt ihren Eintrag");
inline const QString SMetafileBitmapOutside =
    QStringLiteral("Ein Bitmap der Metadatei liegt außerhalb seines Eintrags");
inline const QString SMetafileBitmapPalette = QStringLiteral("Ein Bitmap der Metadatei verwendet Palettenindizes");
// Takes a finished bitmap text as %1 and says where the bitmap came from. Fill the inner text
// first: SMetafileBitmap.arg(SBitmapDepthUnsupported.arg(2)) gives Bitmap der Metadatei: Das
// Bitmap hat die nicht unterstützte Farbtiefe 2.
inline const QString SMetafileBitmap = QStringLiteral("Bitmap der Metadatei: %1");

// Printing.
inline const QString SPrinting = QStringLiteral("Drucker wird gerade verwendet");
// The opposite state of SPrinting: one refuses what may not happen during a print job, the other
// what needs a running one.
inline const QString SNotPrinting = QStringLiteral("Drucker druckt gerade nicht");
inline const QString SPrinterIndexError = QStringLiteral("Druckerindex außerhalb des gültigen Bereichs");
inline const QString SPrinterCannotPrint = QStringLiteral("Der Drucker %1 kann nicht drucken");
// The compiler joins adjacent literals without adding anything between them, so the blank before
// the closing quote of the first piece is needed; without it the text would read Druckerund.
inline const QString SPrintJobNotFinished =
    QStringLiteral("Der Druckauftrag an den Drucker %1 konnte nicht abgeschlossen werden. Bitte prüfen Sie den Drucker "
                   "und drucken Sie erneut.");

// Windows, controls and menus.
inline const QString SCannotFocus =
    QStringLiteral("Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten");
// A modal window has to be hidden until it is shown modally, so the text names visibility as the
// obstacle.
inline const QString SCannotShowModal = QStringLiteral("Aus einem sichtbaren Fenster kann kein modales gemacht werden");
inline const QString SControlParentSetToSelf =
    QStringLiteral("Ein Steuerelement kann nicht sich selbst als übergeordnetes Element haben");
inline const QString SScrollBarRange = QStringLiteral("Eigenschaft der Bildlaufleiste liegt außerhalb des Bereichs");
inline const QString SMenuIndexError = QStringLiteral("Menüindex außerhalb des gültigen Bereichs");
inline const QString SMenuReinserted = QStringLiteral("Menü zweimal eingefügt");
inline const QString SMenuNotFound = QStringLiteral("Untermenü ist nicht im Menü");
inline const QString SUnknownError = QStringLiteral("Unbekannter Fehler");
// A full sentence with a capital letter. SReasonOutOfMemory has the same words in lower case, for
// use after a colon.
inline const QString SOutOfMemory = QStringLiteral("Der Arbeitsspeicher reicht nicht aus");
// %1: the library's own words, which only the developer reads.
inline const QString SInternalError = QStringLiteral("Interner Fehler des Programms (%1)");
inline const QString SUnknownClipboardFormat = QStringLiteral("Unbekanntes Zwischenablageformat %1");
// What has no service: "Meldungsfenster", "Dateidialoge", "den Druckdialog".
inline const QString SNoService = QStringLiteral("Für %1 ist kein Dienst eingerichtet");

// Data sets, fields and queries: names as the program gives them.
inline const QString SFieldNotFound = QStringLiteral("Feld '%1' nicht gefunden");
// The marker is joined to -Wert by a hyphen, so %2 takes the bare name of a type:
// arg("Betrag").arg("Integer") gives Feld 'Betrag' kann nicht als Integer-Wert verwendet werden.
inline const QString SFieldAccessError = QStringLiteral("Feld '%1' kann nicht als %2-Wert verwendet werden");
inline const QString SFieldNoDataSet = QStringLiteral("Feld '%1' hat keine Datenmenge");
inline const QString SDuplicateFieldName = QStringLiteral("Doppelter Feldname '%1'");
inline const QString SUnknownFieldType = QStringLiteral("Feldtyp %1 wird nicht unterstützt");
inline const QString SFieldIndexError = QStringLiteral("Feldindex außerhalb des gültigen Bereichs");
inline const QString SDataSetClosed = QStringLiteral("Operation für geschlossene Datenmenge nicht ausführbar");
inline const QString SDataSetOpen = QStringLiteral("Operation für geöffnete Datenmenge nicht ausführbar");
// Closed, open and empty are three different obstacles: an open data set may hold no record, and
// an operation that needs a current record then fails with this text and not with SDataSetClosed.
inline const QString SDataSetEmpty = QStringLiteral("Operation für leere Datenmenge nicht ausführbar");
inline const QString SNotEditing = QStringLiteral("Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus");
inline const QString SRecordChanged = QStringLiteral("Datensatz oder Schlüssel wurde gelöscht");
inline const QString SRecordNotFound = QStringLiteral("Datensatz nicht gefunden");
// The method: "Locate", "Lookup".
inline const QString SKeyValueCount = QStringLiteral("%1: falsche Anzahl von Schlüsselwerten");
inline const QString SCircularDataLink = QStringLiteral("Zirkuläre Datenverbindungen sind nicht erlaubt");
inline const QString SExprTermination = QStringLiteral("Filterausdruck fehlerhaft abgeschlossen oder ungültig: %1");
inline const QString SNoTableName = QStringLiteral("Eigenschaft TableName fehlt");
// From here on, several table texts use typographic quotes. Like the umlauts, these are not ASCII,
// so the file has to be read as UTF-8 by the compiler and saved as UTF-8 by the editor.
inline const QString STableMissing = QStringLiteral("Die Tabelle „%1“ gibt es im Tabellenverzeichnis nicht.");
// The file comes first, then the table looked for inside it. SMissingColumn and SMissingIndex put
// the table first and the missing part second.
inline const QString STableNotInFile = QStringLiteral("Die Tabellendatei „%1“ enthält keine Tabelle „%2“.");
inline const QString SMissingColumn =
    QStringLiteral("Der Tabelle „%1“ fehlt das Feld „%2“. Die Tabelle wird nicht geöffnet.");
inline const QString SMissingIndex =
    QStringLiteral("Der Tabelle „%1“ fehlt der Index „%2“. Die Tabelle wird nicht geöffnet.");
// The file, the record's number, the field: a value the program needs is missing or cannot be read.
inline const QString SMissingFieldValue =
    QStringLiteral("Die Tabelle „%1“, Datensatz %2: Das Feld „%3“ muss einen Wert haben.");
// Four arguments in the order file, record number, field, stored value. The value is foreign text
// and may contain a marker, so filling all four in one arg() call, with the record number turned
// into a string, is more robust than a chain. SFieldValueRange starts with a blank because it is
// appended directly after the full stop of this sentence.
inline const QString SBadFieldValue =
    QStringLiteral("Die Tabelle „%1“, Datensatz %2: Das Feld „%3“ enthält keinen gültigen Wert („%4“).");
// After SBadFieldValue for a number outside its field's range: the lowest and the highest value.
inline const QString SFieldValueRange = QStringLiteral(" Erlaubt sind Werte von %1 bis %2.");
// The file, the record's number, the field, its text's allowed length.
inline const QString SFieldTextTooLong =
    QStringLiteral("Die Tabelle „%1“, Datensatz %2: Der Text im Feld „%3“ ist länger als %4 Zeichen.");
// The file, the record's number, the field, the value: a stored number the money type cannot hold.
inline const QString SFieldBeyondMoney = QStringLiteral(
    "Die Tabelle „%1“, Datensatz %2: Das Feld „%3“ enthält den Wert %4, mit dem das Programm nicht rechnen kann.");
// The file, the record's number, the field, the value: a number that a record is known by stands in two records.
inline const QString SDuplicateKeyValue = QStringLiteral(
    "Die Tabelle „%1“, Datensatz %2: Der Wert „%4“ im Feld „%3“ steht schon in einem anderen Datensatz.");
// The table file, the highest number: every running number is given.
inline const QString SAutoIncExhausted =
    QStringLiteral("Die Tabelle „%1“ hat keine laufende Nummer mehr frei: Nummern gehen bis %2.");
inline const QString SIndexDoesNotExist = QStringLiteral("Der Index %1 existiert nicht");
inline const QString SParameterNotFound = QStringLiteral("Parameter '%1' nicht gefunden");
// The parameter exists but has been given no value, whereas SParameterNotFound means that no
// parameter has that name.
inline const QString SNoParameterValue = QStringLiteral("Kein Wert für Parameter '%1'");
inline const QString SNoSQLStatement = QStringLiteral("Keine SQL-Anweisung verfügbar");
inline const QString SNoResultSet = QStringLiteral("Die Abfrage liefert keine Ergebnismenge");
inline const QString SUnknownDatabase = QStringLiteral("Unbekannte Datenbank: %1");
inline const QString SDuplicateDatabaseName = QStringLiteral("Doppelter Datenbankname '%1'");
inline const QString SDatabaseOpen = QStringLiteral("Operation für geöffnete Datenbank nicht ausführbar");
inline const QString SInTransaction = QStringLiteral("Eine Transaktion ist bereits aktiv");
// The counterpart of SInTransaction: starting needs that no transaction is active, ending needs
// one.
inline const QString SNotInTransaction = QStringLiteral("Keine Transaktion aktiv");
// The engine's line below a table error, where the layer itself finds the fault.
inline const QString SJournalModeStays = QStringLiteral("Der Journalmodus bleibt %1.");
// The full stop directly follows the marker, so a directory handed over with a trailing separator
// would show that separator before it.
inline const QString SNoFileInDirectory = QStringLiteral("Die Datei fehlt im Verzeichnis %1.");
inline const QString SLogStillInUse = QStringLiteral("Das Änderungsprotokoll der Tabelle wird noch benutzt.");

// Why a file operation failed, as the second half of a sentence ("…: der Datenträger ist voll").
inline const QString SReasonDiskFull = QStringLiteral("der Datenträger ist voll");
// FileErrorText returns this for EACCES as well as EPERM, so the user sees no difference between
// missing permission and an operation that is not permitted.
inline const QString SReasonAccessDenied = QStringLiteral("der Zugriff wurde verweigert");
inline const QString SReasonReadOnlyDisk = QStringLiteral("der Datenträger ist schreibgeschützt");
inline const QString SReasonNotFound = QStringLiteral("die Datei oder das Verzeichnis ist nicht vorhanden");
// FileErrorText returns this for EEXIST, for example when CreateDirectoryLevel meets a name that
// is already taken.
inline const QString SReasonExists = QStringLiteral("die Datei oder das Verzeichnis ist bereits vorhanden");
inline const QString SReasonNotADirectory = QStringLiteral("ein Teil des Pfades ist kein Verzeichnis");
inline const QString SReasonIsADirectory = QStringLiteral("der Name gehört zu einem Verzeichnis");
inline const QString SReasonDirectoryNotEmpty = QStringLiteral("das Verzeichnis ist nicht leer");
// Stands for EXDEV: a rename cannot move a file between file systems, so ReplaceFile fails with
// this reason if source and target lie on different ones.
inline const QString SReasonOtherDisk = QStringLiteral("Quelle und Ziel liegen auf verschiedenen Datenträgern");
inline const QString SReasonIoError = QStringLiteral("beim Lesen oder Schreiben trat ein Fehler des Datenträgers auf");
inline const QString SReasonNameTooLong = QStringLiteral("der Name ist zu lang");
// The system's error number and its own text.
inline const QString SReasonSystemError = QStringLiteral("Systemfehler %1 (%2)");
// Reasons only the database engine gives.
inline const QString SReasonTableBusy = QStringLiteral("sie wird gerade von einem anderen Programm benutzt");
// Unlike SReasonDamaged, this leaves open whether the file was ever a table.
inline const QString SReasonNotATable = QStringLiteral("die Datei ist keine Tabelle oder ist beschädigt");
inline const QString SReasonDamaged = QStringLiteral("die Datei ist beschädigt");
inline const QString SReasonWriteProtected = QStringLiteral("die Datei darf nicht geschrieben werden");
inline const QString SReasonCannotOpen = QStringLiteral("die Datei lässt sich nicht öffnen");
inline const QString SReasonConstraint = QStringLiteral("ein Wert verstößt gegen eine Regel der Tabelle");
inline const QString SReasonOutOfMemory = QStringLiteral("der Arbeitsspeicher reicht nicht aus");
inline const QString SReasonDatabase = QStringLiteral("die Datenbank meldet einen Fehler");

// Table files: what failed, named by the file; the reason and the engine's own line follow.
inline const QString STableOpenError = QStringLiteral("Die Tabelle „%1“ kann nicht geöffnet werden");
// There is no full stop, because a reason follows: with a colon and SReasonIoError it becomes one
// sentence.
inline const QString STableReadError = QStringLiteral("Die Tabelle „%1“ kann nicht gelesen werden");
inline const QString STableWriteError =
    QStringLiteral("Der Datensatz kann nicht in die Tabelle „%1“ geschrieben werden");
inline const QString STableDeleteError =
    QStringLiteral("Der Datensatz kann nicht aus der Tabelle „%1“ gelöscht werden");
// Speaks of changes as a whole, where STableWriteError and STableDeleteError speak of a single
// record.
inline const QString STableSaveError =
    QStringLiteral("Die Änderungen können nicht in der Tabelle „%1“ gespeichert werden");
inline const QString STableCopyError = QStringLiteral("Die Tabelle „%1“ kann nicht kopiert werden");
// Contains the colon, the reason and the full stop itself, unlike the texts above. With
// SReasonAccessDenied as %2 it ends in kann nicht ersetzt werden: der Zugriff wurde verweigert.
inline const QString STableReplaceError = QStringLiteral("Die Tabellendatei „%1“ kann nicht ersetzt werden: %2.");

// File dialogs: a typed name in a folder that does not exist.
inline const QString SPathNotFound = QStringLiteral("Der Pfad %1 existiert nicht.\nÜberprüfen Sie den Pfad.");

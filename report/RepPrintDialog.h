// The print dialog bound to a given printer instead of the application's.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/printers/Printers.h"

enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TEnumSet<TPrintDialogOption>;

// The system print dialog (through the print dialog service) working on the printer it is given.
class TRepPrintDialog : public TComponent
{
public:
    explicit TRepPrintDialog(TComponent *AOwner);

    // The application's printer after construction; the report gives its own.
    TPrinter *Printer() const { return FPrinter; }
    void SetPrinter(TPrinter *Value) { FPrinter = Value; }

    Integer FromPage = 0;
    Integer ToPage = 0;
    bool Collate = false;
    TPrintDialogOptions Options;
    bool PrintToFile = false;
    TPrintRange PrintRange = prAllPages;
    Integer MinPage = 0;
    Integer MaxPage = 0;
    Integer Copies() const { return FCopies; }
    // Also the printer's copies.
    void SetCopies(Integer Value);
    bool Ctl3D = true;
    Integer HelpContext = 0;
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

    // True when the user confirmed; the printer then takes the chosen printer and orientation.
    bool Execute();

private:
    TPrinter *FPrinter;
    Integer FCopies = 0;
};

// TPrinterSettings reads the chosen printer's capabilities and writes the report's paper, orientation, copies, bin
// and duplex into its device mode; TRepPrinterSettings are the values a report publishes for it.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/printers/Printers.h"
#include "report/RepPaper.h"

#include <QString>

#include <array>

class TPrinterSettings
{
public:
    TPrinterSettings() = default;

    TPrinter *Printer() const { return FPrinter; }
    // Stores the printer and, when the printer list is not empty, reads its settings.
    void SetPrinter(TPrinter *Value);
    void ReadSettings();
    // Before a printed run and before printing stored pages.
    void ApplySettings();

    const QString &Device() const { return FDevice; }
    const QString &Driver() const { return FDriver; }
    const QString &Port() const { return FPort; }

    Integer Copies() const { return FCopies; }
    void SetCopies(Integer Value);
    bool Duplex() const { return FDuplex; }
    void SetDuplex(bool Value) { FDuplex = Value; }
    TPrinterOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation Value);
    TRepBin OutputBin() const { return FOutputBin; }
    void SetOutputBin(TRepBin Value);
    TRepPaperSize PaperSize() const { return FPaperSize; }
    void SetPaperSize(TRepPaperSize Value);
    bool PaperSizeSupported(TRepPaperSize Size) const;
    // 0.1 mm: the stored size for Default and Custom, else the table's.
    Integer PaperWidth() const;
    Integer PaperLength() const;
    // Only while PaperSize is Custom.
    void SetPaperWidth(Integer Value);
    void SetPaperLength(Integer Value);
    Integer PixelsPerX() const { return FPixelsPerX; }
    Integer PixelsPerY() const { return FPixelsPerY; }
    Integer TopOffset() const { return FTopOffset; }
    Integer LeftOffset() const { return FLeftOffset; }

private:
    bool Declares(Cardinal Field) const;

    QString FDevice, FDriver, FPort;
    Integer FCopies = 1;
    bool FDuplex = false;
    TPrinterOrientation FOrientation = poPortrait;
    TRepBin FOutputBin = TRepBin::First;
    TRepPaperSize FPaperSize = TRepPaperSize::A4;
    std::array<bool, 27> FPaperSizeSupported{}; // Letter..Custom
    Integer FPaperWidth = 0;
    Integer FPaperLength = 0;
    Integer FPixelsPerX = 0;
    Integer FPixelsPerY = 0;
    Integer FTopOffset = 0;
    Integer FLeftOffset = 0;
    TPrinter *FPrinter = nullptr;
};

// The settings a report publishes and hands to its printer object before a run.
class TRepPrinterSettings : public TPersistent
{
public:
    Integer Copies = 1;
    bool Duplex = false;
    TRepBin OutputBin = TRepBin::Auto;
    TRepPaperSize PaperSize = TRepPaperSize::Letter; // read only by the RTF export
    Integer PrinterIndex = -1;                       // -1: the default printer
    Integer FirstPage = 0;                           // 0: no bound
    Integer LastPage = 0;
};

// The printer settings of a report: the paper and bin tables, reading a printer's capabilities and device mode,
// and writing the report's choices back into it.
#include "report/RepPrntr.h"

#include "platform/rtl/Rounding.h"
#include "report/RepPaper.h"
#include "report/RepPrntrSettings.h"

#include <QFileInfo>

// Moves a printer's settings between its device mode and the report's own values, with lengths in
// 0.1 mm. SetPrinter calls ReadSettings, which replaces what was chosen before except the
// orientation, so a report's choices belong after it. The setters then change the stored values,
// most of them dropping silently what the device does not support, and the printer notices nothing
// until ApplySettings writes them back. Both tables are indexed by the enum's numeric value, so an
// entry's position matters as much as its contents. This table holds millimetres, portrait or
// landscape as listed.
const std::array<TRepPaperInfo, 28> RepPaperTable = {{
    {0, 0, 0},            // Default
    {1, 215.9L, 279.4L},  // Letter
    {2, 215.9L, 279.4L},  // LetterSmall
    {3, 279.4L, 431.8L},  // Tabloid
    {4, 431.8L, 279.4L},  // Ledger
    {5, 215.9L, 355.6L},  // Legal
    {6, 139.7L, 215.9L},  // Statement
    {7, 190.5L, 254.0L},  // Executive
    {8, 297.0L, 420.0L},  // A3
    {9, 210.0L, 297.0L},  // A4
    {10, 210.0L, 297.0L}, // A4Small
    {11, 148.0L, 210.0L}, // A5
    {12, 250.0L, 354.0L}, // B4
    {13, 182.0L, 257.0L}, // B5
    {14, 215.9L, 330.2L}, // Folio
    {15, 215.0L, 275.0L}, // Quarto
    {16, 254.0L, 355.6L}, // Paper10X14
    {17, 279.4L, 431.8L}, // Paper11X17
    {18, 215.9L, 279.0L}, // Note
    {19, 98.43L, 225.4L}, // Env9
    {20, 104.8L, 241.3L}, // Env10
    {21, 114.3L, 263.5L}, // Env11
    {22, 101.6L, 279.4L}, // Env12
    {23, 127.0L, 292.1L}, // Env14
    {24, 100.0L, 100.0L}, // CSheet
    {25, 100.0L, 100.0L}, // DSheet
    {26, 100.0L, 100.0L}, // ESheet
    {DMPAPER_USER, 0, 0}, // Custom
}};

// Indexed by TRepBin. The values 1 and 14 occur twice, and ReadSettings takes the first match: a
// device source of 14 reads back as position 12, not 13.
const std::array<SmallInt, 14> RepBinTable = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 14};

namespace {

Integer TenthsOf(Extended millimetres)
{
    // Rounds to the nearest tenth: 98.43 mm gives 984.
    return Integer(Round(millimetres * 10));
}

// Device pixels to 0.1 mm at the device's resolution.
Integer TenthsOfPixels(Integer pixels, Integer pixelsPerInch)
{
    // The cast keeps the fraction in the division: 100 pixels at 300 per inch give 84.67, rounded
    // to 85. A resolution of 0 yields 0 instead of a division by zero.
    return pixelsPerInch > 0 ? Integer(Round(Extended(pixels) / pixelsPerInch * 254)) : 0;
}

} // namespace

void TPrinterSettings::SetPrinter(TPrinter *Value)
{
    FPrinter = Value;
    // Without installed printers the stored values stay as they are.
    if (FPrinter && !FPrinter->Printers().isEmpty())
        ReadSettings();
}

bool TPrinterSettings::Declares(Cardinal Field) const
{
    // False without a printer too, so the setters that ask here then ignore their value.
    return FPrinter && (FPrinter->DeviceMode().Fields & Field) != 0;
}

void TPrinterSettings::ReadSettings()
{
    if (!FPrinter)
        return;
    const TDeviceMode mode = FPrinter->DeviceMode();
    FDevice = FPrinter->DeviceName().left(127);
    FDriver = QFileInfo(FPrinter->DriverName()).fileName().left(63);
    FPort = FPrinter->Port().left(127);
    FPixelsPerX = FPrinter->GetDeviceCaps(LOGPIXELSX);
    FPixelsPerY = FPrinter->GetDeviceCaps(LOGPIXELSY);
    // A device that does not declare copies counts as one copy.
    FCopies = (mode.Fields & DM_COPIES) ? mode.Copies : 1;
    FOutputBin = TRepBin::First;
    if (mode.Fields & DM_DEFAULTSOURCE)
        for (std::size_t i = 0; i < RepBinTable.size(); ++i)
            if (RepBinTable[i] == mode.DefaultSource) {
                FOutputBin = TRepBin(i);
                break;
            }
    FDuplex = (mode.Fields & DM_DUPLEX) && mode.Duplex != DMDUP_SIMPLEX;
    // The printing offset and physical page size are known for every device of the layer.
    const TPoint offset = FPrinter->PrintingOffset();
    FLeftOffset = TenthsOfPixels(offset.X, FPixelsPerX);
    FTopOffset = TenthsOfPixels(offset.Y, FPixelsPerY);
    // Stays Default when the device's paper code is missing from the table; PaperWidth and
    // PaperLength then answer with the physical size read below.
    FPaperSize = TRepPaperSize::Default;
    if (mode.Fields & DM_PAPERSIZE)
        for (std::size_t i = 0; i < RepPaperTable.size(); ++i)
            if (RepPaperTable[i].Code == mode.PaperSize) {
                FPaperSize = TRepPaperSize(i);
                break;
            }
    const TSize physical = FPrinter->PhysicalPageSize();
    FPaperWidth = TenthsOfPixels(physical.cx, FPixelsPerX);
    FPaperLength = TenthsOfPixels(physical.cy, FPixelsPerY);
    // Cleared first, because the previous printer's papers may still be marked. Slot 0 stands for
    // Letter, so table position i goes to slot i - 1.
    FPaperSizeSupported.fill(false);
    for (SmallInt code : FPrinter->Papers())
        for (std::size_t i = 1; i < RepPaperTable.size(); ++i)
            if (RepPaperTable[i].Code == code)
                FPaperSizeSupported[i - 1] = true;
    // Custom is accepted even if the device does not list it.
    FPaperSizeSupported[std::size_t(TRepPaperSize::Custom) - 1] = true;
}

void TPrinterSettings::ApplySettings()
{
    if (!FPrinter)
        return;
    // Starts from the current device mode, so that whatever is not set below keeps its value.
    TDeviceMode mode = FPrinter->DeviceMode();
    if (FPaperSize == TRepPaperSize::Custom) {
        // A custom length or width is written just where the device declares that field.
        if (mode.Fields & DM_PAPERLENGTH)
            mode.PaperLength = SmallInt(FPaperLength);
        if (mode.Fields & DM_PAPERWIDTH)
            mode.PaperWidth = SmallInt(FPaperWidth);
    }
    // Only a report that asks for duplex changes the printer's duplex.
    if (FDuplex) {
        mode.Fields |= DM_DUPLEX;
        mode.Duplex = DMDUP_HORIZONTAL;
    }
    if ((mode.Fields & DM_PAPERSIZE) && FPaperSize != TRepPaperSize::Default)
        mode.PaperSize = PaperInfo(FPaperSize).Code;
    // Declares the three fields as set, so that the values written below count.
    mode.Fields |= DM_COPIES | DM_DEFAULTSOURCE | DM_ORIENTATION;
    mode.Copies = SmallInt(FCopies);
    // Keeps bit 0x100 of the current source and replaces the rest: 0x104 with bin value 2 becomes
    // 0x102.
    mode.DefaultSource = SmallInt((mode.DefaultSource & 0x100) | RepBinTable[std::size_t(FOutputBin)]);
    mode.Orientation = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    FPrinter->SetDeviceMode(mode);
}

void TPrinterSettings::SetCopies(Integer Value)
{
    if (Declares(DM_COPIES))
        FCopies = Value;
}

void TPrinterSettings::SetOrientation(TPrinterOrientation Value)
{
    if (Declares(DM_ORIENTATION))
        FOrientation = Value;
}

void TPrinterSettings::SetOutputBin(TRepBin Value)
{
    if (Declares(DM_DEFAULTSOURCE))
        FOutputBin = Value;
}

bool TPrinterSettings::PaperSizeSupported(TRepPaperSize Size) const
{
    // Default has no slot; testing it first keeps the index from going below 0.
    return Size != TRepPaperSize::Default && FPaperSizeSupported[std::size_t(Size) - 1];
}

void TPrinterSettings::SetPaperSize(TRepPaperSize Value)
{
    // An unsupported size leaves the previous one in force.
    if (Value == TRepPaperSize::Default || PaperSizeSupported(Value))
        FPaperSize = Value;
}

Integer TPrinterSettings::PaperWidth() const
{
    if (FPaperSize == TRepPaperSize::Default || FPaperSize == TRepPaperSize::Custom)
        return FPaperWidth;
    // A4 gives 2100, whatever the orientation.
    return TenthsOf(PaperInfo(FPaperSize).Width);
}

Integer TPrinterSettings::PaperLength() const
{
    if (FPaperSize == TRepPaperSize::Default || FPaperSize == TRepPaperSize::Custom)
        return FPaperLength;
    return TenthsOf(PaperInfo(FPaperSize).Height);
}

void TPrinterSettings::SetPaperWidth(Integer Value)
{
    // Custom must be chosen before its measures; for another paper size the value is dropped.
    if (FPaperSize == TRepPaperSize::Custom)
        FPaperWidth = Value;
}

void TPrinterSettings::SetPaperLength(Integer Value)
{
    if (FPaperSize == TRepPaperSize::Custom)
        FPaperLength = Value;
}

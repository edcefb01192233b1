// The paper sizes and bins a report names, with the device mode's codes and the sizes in millimetres.
#pragma once

#include "platform/rtl/Types.h"

#include <array>
#include <cstddef>

enum class TRepPaperSize {
    Default,
    Letter,
    LetterSmall,
    Tabloid,
    Ledger,
    Legal,
    Statement,
    Executive,
    A3,
    A4,
    A4Small,
    A5,
    B4,
    B5,
    Folio,
    Quarto,
    Paper10X14,
    Paper11X17,
    Note,
    Env9,
    Env10,
    Env11,
    Env12,
    Env14,
    CSheet,
    DSheet,
    ESheet,
    Custom
};

enum class TRepBin {
    First,
    Upper,
    Lower,
    Middle,
    Manual,
    Envelope,
    EnvManual,
    Auto,
    Tractor,
    SmallFormat,
    LargeFormat,
    LargeCapacity,
    Cassette,
    Last
};

struct TRepPaperInfo
{
    SmallInt Code;          // the device mode's paper code
    Extended Width, Height; // millimetres; 0 for Default and Custom
};

// Indexed by TRepPaperSize and TRepBin.
extern const std::array<TRepPaperInfo, 28> RepPaperTable;
extern const std::array<SmallInt, 14> RepBinTable;

inline const TRepPaperInfo &PaperInfo(TRepPaperSize Size)
{
    return RepPaperTable[std::size_t(Size)];
}

// Cursor numbers of the class library and their Qt cursors: the standard shapes and the images that the
// program adds to the screen's cursor table.
#pragma once

#include "platform/rtl/Types.h"

#include <QString>

class QCursor;

using TCursor = SmallInt;
enum : TCursor {
    crDefault = 0,
    crNone = -1,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crSizeNESW = -6,
    crSizeNS = -7,
    crSizeNWSE = -8,
    crSizeWE = -9,
    crUpArrow = -10,
    crHourGlass = -11,
    crDrag = -12,
    crNoDrop = -13,
    crHSplit = -14,
    crVSplit = -15,
    crMultiDrag = -16,
    crSQLWait = -17,
    crNo = -18,
    crAppStart = -19,
    crHelp = -20,
    crHandPoint = -21,
    crSizeAll = -22,
    crSize = -22,
};

// A cursor handle made from an image file or resource (":/..."), with its hot spot, for the screen's cursor
// table; 0 when the image cannot be read.
Integer LoadCursorFromFile(const QString &FileName, TPoint HotSpot);
// The Qt cursor of a cursor number: the standard shapes, or the image that the screen's table holds for a
// library cursor (the arrow when it holds none).
QCursor CursorToQCursor(TCursor Cursor);

// Cursor numbers of the class library and their Qt cursors.
#include "platform/controls/Cursors.h"

#include "platform/controls/Screen.h"

#include <QCursor>
#include <QPixmap>

#include <map>

namespace {

// The static is built on first use and shared by the two functions below. Nothing erases an entry,
// and the numbering in LoadCursorFromFile depends on that.
std::map<Integer, QCursor> &CursorHandles()
{
    static std::map<Integer, QCursor> handles;
    return handles;
}

} // namespace

Integer LoadCursorFromFile(const QString &FileName, TPoint HotSpot)
{
    QPixmap image(FileName);
    if (image.isNull())
        return 0;
    auto &handles = CursorHandles();
    // Handles count up from 0x10000 by the size of the map: the first image gets 65536, the second
    // 65537. So a handle differs from 0, the failure result, and loading the same file twice gives
    // two handles.
    Integer handle = 0x10000 + Integer(handles.size());
    handles.emplace(handle, QCursor(image, HotSpot.X, HotSpot.Y));
    return handle;
}

QCursor CursorToQCursor(TCursor Cursor)
{
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    // crSize has the same value, -22, so it lands here too and cannot have a label of its own.
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        break;
    }
    // A positive number takes two lookups: the screen's table turns it into a handle, the map
    // turns the handle into the image. crDefault, crArrow and unlisted negative numbers skip this
    // and get the arrow.
    if (Cursor > 0 && Screen) {
        auto &handles = CursorHandles();
        auto it = handles.find(Screen->Cursors(Cursor));
        if (it != handles.end())
            return it->second;
    }
    return Qt::ArrowCursor;
}

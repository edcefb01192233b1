// Report pages for the printer tests: the page-store's fixture pages and, to look at, a printer object's pages as
// pictures.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Metafile.h"
#include "report/RepPrntr.h"
#include "tests/report/engine/PageFixtures.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace reppages {

// With KB_SCREENSHOT_DIR set, each stored page of the printer object is written as <Name>-<page>.png to look at.
inline void SavePageImages(TRepPrinter &Printer, const QString &Name)
{
    if (qEnvironmentVariableIsEmpty("KB_SCREENSHOT_DIR"))
        return;
    for (int page = 1; page <= Printer.PageCount(); ++page) {
        const std::unique_ptr<TMetafile> metafile = Printer.GetPage(page);
        TBitmap bitmap;
        bitmap.SetSize(metafile->Width(), metafile->Height());
        bitmap.Canvas()->StretchDraw(TRect{0, 0, metafile->Width(), metafile->Height()}, metafile.get());
        QImage::fromData(bitmap.SaveToBytes())
            .save(kbtest::ScreenshotPath(QStringLiteral("%1-%2.png").arg(Name).arg(page)));
    }
}

} // namespace reppages

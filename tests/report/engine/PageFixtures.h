// Report pages for the page-store tests: the checked-in metafile page and small drawn pages whose bytes do not
// depend on fonts, and the comparison with golden files. Nothing here needs a window or a printer object.
#pragma once

#include "platform/graphics/Metafile.h"
#include "tests/support/Golden.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>

namespace reppages {

// Page 1 is the fixture page; others are frames, lines and a filled box placed by the page number, with extra
// scattered rectangles when asked for (pages of some weight for the temporary-file tests).
inline std::unique_ptr<TMetafile> TestPage(int number, int scattered = 0)
{
    auto page = std::make_unique<TMetafile>();
    if (number == 1) {
        QFile file(kbtest::FixturePath(QStringLiteral("emf/page.emf")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        page->LoadFromBytes(file.readAll());
        return page;
    }
    page->SetWidth(794);
    page->SetHeight(1123);
    {
        TMetafileCanvas canvas(page.get(), nullptr);
        canvas.Pen().SetWidth(2);
        canvas.Brush().SetStyle(bsClear);
        canvas.Rectangle(40, 40, 754, 1083);
        canvas.Pen().SetWidth(1);
        for (int i = 0; i < number; ++i) {
            canvas.MoveTo(60, 80 + 20 * i);
            canvas.LineTo(400 + 10 * number, 80 + 20 * i);
        }
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(number % 2 ? clRed : clBlue);
        canvas.Rectangle(500, 900, 500 + 20 * number, 940);
        QRandomGenerator random{quint32(number)};
        for (int i = 0; i < scattered; ++i) {
            const int x = int(random.bounded(700)), y = int(random.bounded(1000));
            canvas.Rectangle(x, y, x + int(random.bounded(1, 90)), y + int(random.bounded(1, 90)));
        }
    }
    return page;
}

// Compares with tests/fixtures/<name>.
inline void ExpectGolden(const QByteArray &bytes, const QString &name)
{
    kbtest::ExpectGoldenBytes(name, bytes);
}

} // namespace reppages

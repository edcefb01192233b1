// The clipboard: registered formats and their MIME types, formats put on together between Open and Close, text,
// icons and metafiles (with their PNG rendering), on the memory service and on the desktop's clipboard.
#include "platform/graphics/Clipboard.h"

#include "platform/graphics/Metafile.h"

#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Routes the global Clipboard() to a fresh in-memory service for each test. TearDown resets the
// pointer before the fixture, and the service inside it, is destroyed; otherwise later tests would
// reach a dead object.
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { SetClipboardService(&service); }
    void TearDown() override { SetClipboardService(nullptr); }
    TMemoryClipboardService service;
};

} // namespace

TEST(ClipboardFormats, RegistryAndMimeTypes)
{
    const Cardinal icon = CF_VESTAICON();
    // Windows numbers registered formats from 0xC000 upwards. That is why 0xBFFF, one below,
    // serves further down as a number that registration cannot have handed out.
    EXPECT_GE(icon, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("VESTA ICON")), icon) << "names compare without case";
    const Cardinal other = RegisterClipboardFormat(QStringLiteral("Kassen Daten"));
    EXPECT_NE(other, icon);
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("Kassen Daten")), other);
    struct Case
    {
        const char *name;
        Cardinal format;
        const char *mime;
    };
    // Both text formats share one MIME type. A registered format's type is built from its name,
    // lower-cased and with the space turned into a hyphen, so "Kassen Daten" ends in kassen-daten.
    // An unknown number gives an empty string, not an exception.
    const Case cases[] = {
        {"text", CF_UNICODETEXT, "text/plain"},
        {"ANSI text", CF_TEXT, "text/plain"},
        {"bitmap", CF_BITMAP, "image/png"},
        {"enhanced metafile", CF_ENHMETAFILE, "image/x-emf"},
        {"the icon format", icon, "application/x-kassenbuch-vesta-icon"},
        {"another registered format", other, "application/x-kassenbuch-kassen-daten"},
        {"a number nobody registered", 0xBFFF, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipboardMimeType(c.format), QString::fromLatin1(c.mime));
    }
}

TEST_F(ClipboardTest, FormatsBetweenOpenAndCloseGoOnTogether)
{
    const Cardinal custom = RegisterClipboardFormat(QStringLiteral("Kassen Daten"));
    // Open starts collecting. The text and the custom bytes both wait, with Writes still 0, until
    // Close hands them to the service in a single write.
    Clipboard()->Open();
    Clipboard()->SetAsText(QStringLiteral("Summe 12,50 €"));
    Clipboard()->SetBuffer(custom, QByteArray("\x01\x02", 2));
    EXPECT_EQ(service.Writes, 0);
    Clipboard()->Close();
    EXPECT_EQ(service.Writes, 1);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_UNICODETEXT));
    EXPECT_TRUE(Clipboard()->HasFormat(custom));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_ENHMETAFILE));
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Summe 12,50 €"));
    EXPECT_EQ(Clipboard()->GetBuffer(custom), QByteArray("\x01\x02", 2));

    // Outside Open and Close every assignment replaces what was there.
    Clipboard()->SetAsText(QStringLiteral("neu"));
    // The lone text assignment was a write of its own, so the custom bytes from the earlier group
    // are gone with it.
    EXPECT_FALSE(Clipboard()->HasFormat(custom));
    Clipboard()->Clear();
    EXPECT_TRUE(service.MimeTypes().isEmpty());
    // Asking for the MIME type of an unregistered number is harmless, but storing data under one
    // throws.
    EXPECT_THROW(Clipboard()->SetBuffer(0xBFFF, QByteArray("x")), Exception);
}

TEST_F(ClipboardTest, MetafileGoesOnWithAPngRendering)
{
    TMetafile metafile;
    metafile.SetWidth(40);
    metafile.SetHeight(20);
    {
        // The inner block ends the canvas's life before the metafile is assigned and compared, so
        // no drawing is still open at that point.
        TMetafileCanvas canvas(&metafile, nullptr);
        canvas.Brush().SetColor(clRed);
        canvas.Pen().SetStyle(psClear);
        // With a clear pen only the red fill is drawn, and it cannot reach beyond x = 20. In the
        // 40 pixel wide picture (5,5) is therefore red, while (35,5) shows the rendering's white
        // background.
        canvas.Rectangle(0, 0, 21, 21);
    }
    Clipboard()->Assign(metafile);
    EXPECT_EQ(service.Writes, 1);
    // The list comparison also fixes the order: the metafile comes first and its PNG rendering
    // second.
    EXPECT_EQ(service.MimeTypes(), QStringList({"image/x-emf", "image/png"}));
    TMetafile pasted;
    ASSERT_TRUE(Clipboard()->GetMetafile(pasted));
    EXPECT_EQ(pasted.Records(), metafile.Records());
    const QImage png = QImage::fromData(service.Data(QStringLiteral("image/png")), "PNG");
    ASSERT_EQ(png.size(), QSize(metafile.Width(), metafile.Height()));
    EXPECT_EQ(png.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(png.pixel(35, 5), qRgb(255, 255, 255));

    Clipboard()->SetAsText(QStringLiteral("kein Bild"));
    EXPECT_FALSE(Clipboard()->GetMetafile(pasted));
    // The format is now present but its bytes do not parse. GetMetafile reports this by returning
    // false, just as it does when the format is missing, and leaves the picture pasted earlier
    // untouched.
    Clipboard()->SetBuffer(CF_ENHMETAFILE, QByteArray("kaputt"));
    EXPECT_FALSE(Clipboard()->GetMetafile(pasted)) << "unreadable bytes are no metafile";
    EXPECT_EQ(pasted.Records(), metafile.Records()) << "and the metafile keeps its picture";
}

TEST_F(ClipboardTest, IconTravelsInItsOwnFormat)
{
    TIcon icon;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(qRgb(0, 0, 255));
    icon.SetImage(image);
    Clipboard()->Assign(icon);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_VESTAICON()));
    // The clipboard's bytes are wrapped by hand in a QMimeData, so IconFromMimeData is tested on
    // exactly what Assign stored, under the icon's own MIME type.
    QMimeData data;
    data.setData(VestaIconMimeType(), Clipboard()->GetBuffer(CF_VESTAICON()));
    TIcon pasted;
    ASSERT_TRUE(IconFromMimeData(data, pasted));
    EXPECT_EQ(pasted.SaveToBytes(), icon.SaveToBytes());
}

// Uses no fixture, so no memory service is installed here and the calls go to the default one.
TEST(ClipboardDesktop, TextAndCustomFormatsReachTheDesktopsClipboard)
{
    const Cardinal custom = RegisterClipboardFormat(QStringLiteral("Kassen Daten"));
    Clipboard()->Open();
    Clipboard()->SetAsText(QStringLiteral("Kasse"));
    Clipboard()->SetBuffer(custom, QByteArray("abc"));
    Clipboard()->Close();
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Kasse"));
    EXPECT_EQ(Clipboard()->GetBuffer(custom), QByteArray("abc"));
}

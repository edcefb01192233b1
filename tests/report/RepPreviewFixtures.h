// The preview tests' fixtures: the standard preview window scripted from inside its modal loop, a line printable
// that holds or fails a run on a chosen page, a filter that counts what it is fed, and a small numbered report.
#pragma once

#include "report/CustomReport.h"
#include "report/RepBand.h"
#include "report/RepCustomBand.h"
#include "report/RepPreview.h"
#include "report/RepPreviewInterface.h"
#include "report/RepPrintable.h"
#include "report/RepPrntr.h"
#include "report/RepStandardPreview.h"
#include "report/Report.h"
#include "report/engine/RepExport.h"
#include "tests/report/MemoryDataSet.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <atomic>
#include <functional>
#include <thread>

namespace reppreview {

// The standard window, hooked so that a test acts inside its modal loop whenever pages arrive.
struct TScriptedPreview : TRepPreviewInterface
{
    static inline std::function<void(TRepStandardPreview *Form, Integer Pages)> OnPages;
    static inline Integer Shown = 0;

    static TRepStandardPreview *Make(TRepPrinter *Printer)
    {
        auto *form = new TRepStandardPreview(Application, Printer);
        ++Shown;
        TRepPageAvailableEvent standard = form->RepPreview->OnPageAvailable;
        form->RepPreview->OnPageAvailable = [form, standard](TObject *Sender, Integer Pages) {
            standard(Sender, Pages);
            if (OnPages)
                OnPages(form, Pages);
        };
        // The run started before the window: what it told so far went nowhere. One more message lets the script
        // look at least once inside the modal loop.
        PostMessage(form->RepPreview->Handle(), WM_REPPAGESAVAILABLE, WPARAM(Printer->AvailablePages()), 0);
        return form;
    }
    TForm *Show(TRepPrinter *Printer) override
    {
        TRepStandardPreview *form = Make(Printer);
        form->Show();
        return form;
    }
    void ShowModal(TRepPrinter *Printer) override
    {
        TRepStandardPreview *form = Make(Printer);
        form->ShowModal();
        form->Free();
    }
};

// Prints "Zeile <n>" at its place; on page `HoldPage` and later it waits until the run is cancelled, so a test can
// act on a run that is certainly still going; on page `FailPage` it raises.
class TLineText : public TRepPrintable
{
public:
    TLineText(TComponent *AOwner, TDataSet *Data) : TRepPrintable(AOwner), FData(Data) {}
    std::atomic<int> HoldPage{0};
    std::atomic<int> FailPage{0};

    void Print(Integer OffsetX, Integer OffsetY) override
    {
        TCustomReport *report = ParentReport();
        if (HoldPage > 0 && report->PageNumber() >= HoldPage)
            while (!report->Cancelled())
                std::this_thread::yield();
        if (FailPage > 0 && report->PageNumber() >= FailPage)
            throw Exception(QStringLiteral("Druckfehler auf Seite %1").arg(report->PageNumber()));
        TRepPrintable::Print(OffsetX, OffsetY);
        TRepPrinter *printer = RunPrinter();
        if (printer && printer->Canvas() && report->DrawOutput())
            printer->Canvas()->TextOut(printer->XPos(OffsetX + Size()->NativeLeft()),
                                       printer->YPos(OffsetY + Size()->NativeTop()),
                                       QStringLiteral("Zeile %1").arg(FData->FieldByName("NR")->AsInteger()));
        if (report->Exporting())
            report->ExportFilter()->TextOut(OffsetX + Size()->NativeLeft(), OffsetY + Size()->NativeTop(), Font(),
                                            clWhite, taLeftJustify,
                                            QStringLiteral("Zeile %1").arg(FData->FieldByName("NR")->AsInteger()));
    }

private:
    TDataSet *FData;
};

// Counts the pages and texts the report hands it and writes them to its file.
class TCountingFilter : public TRepExportFilter
{
public:
    using TRepExportFilter::TRepExportFilter;
    QString FilterName() const override { return QStringLiteral("Zähler"); }
    QString Extension() const override { return QStringLiteral("TXT"); }
    void NewPage() override
    {
        if (++Pages == FailAtPage)
            throw Exception(QStringLiteral("Filter voll"));
        Target()->WriteBuffer("page\n", 5);
    }
    void TextOut(Extended, Extended, TFont *, TColor, TAlignment, const QString &Text) override
    {
        Target()->WriteBuffer((Text + QLatin1Char('\n')).toUtf8().constData(), Integer(Text.toUtf8().size() + 1));
    }
    int Pages = 0;
    static inline int FailAtPage = 0;
};

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PreviewTest : kbtest::PdfPrinterTest
{
    TRepPreviewInterfaceClass Previous;
    void SetUp() override
    {
        kbtest::PdfPrinterTest::SetUp();
        Previous = SetRepPreviewInterfaceClass([] { return std::make_unique<TScriptedPreview>(); });
        TScriptedPreview::OnPages = nullptr;
        TScriptedPreview::Shown = 0;
        TCountingFilter::FailAtPage = 0;
    }
    void TearDown() override
    {
        TScriptedPreview::OnPages = nullptr;
        SetRepPreviewInterfaceClass(std::move(Previous));
        Application->ProcessMessages();
        kbtest::PdfPrinterTest::TearDown();
    }
};

// A report over `rows` numbered records: page header, a framed 10-mm detail with its line text, page footer.
struct ReportSetup
{
    TComponent *Owner = new TComponent(nullptr);
    TReport *Report = new TReport(Owner);
    TMemoryDataSet *Data;
    TLineText *Line;

    explicit ReportSetup(int rows)
    {
        std::vector<QVariantList> records;
        for (int i = 1; i <= rows; ++i)
            records.push_back({i});
        Data = new TMemoryDataSet(QStringLiteral("quZeilen"), {TFieldDef{"NR", ftInteger, 0}}, std::move(records));
        Owner->InsertComponent(Data);
        Data->Open();
        Report->SetName(QStringLiteral("Report"));
        Report->SetReportTitle(QStringLiteral("Kassenbuch Testbericht"));
        Report->SetDataSet(Data);
        Band(QStringLiteral("PageHeader"), rbPageHeader, 15)->Frame()->SetDrawBottom(true);
        TRepBand *detail = Band(QStringLiteral("Detail"), rbDetail, 10);
        detail->Frame()->SetDrawBottom(true);
        detail->Frame()->SetDrawLeft(true);
        detail->Frame()->SetDrawRight(true);
        Line = new TLineText(Owner, Data);
        Line->SetParent(detail);
        Line->Size()->WriteValues({40, 10, 20, 400});
        Band(QStringLiteral("PageFooter"), rbPageFooter, 10)->Frame()->SetDrawTop(true);
    }
    ~ReportSetup()
    {
        if (Owner)
            delete Owner;
    }
    TRepBand *Band(const QString &name, TRepBandType type, Extended height)
    {
        auto *band = new TRepBand(Owner);
        band->SetName(name);
        band->SetBandType(type);
        band->SetParent(Report);
        band->Size()->SetHeight(height);
        return band;
    }
};

} // namespace reppreview

// The standard preview window as the printer object's preview.
#pragma once

#include "report/RepPreviewInterface.h"

class TForm;
class TRepPrinter;

class TRepStandardPreviewInterface : public TRepPreviewInterface
{
public:
    TForm *Show(TRepPrinter *Printer) override;
    void ShowModal(TRepPrinter *Printer) override;
};

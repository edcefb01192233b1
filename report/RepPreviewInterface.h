// The preview window's side of the printer object; the preview unit installs its class.
#pragma once

#include <functional>
#include <memory>

class TForm;
class TRepPrinter;

class TRepPreviewInterface
{
public:
    virtual ~TRepPreviewInterface() = default;
    virtual TForm *Show(TRepPrinter *Printer) = 0;
    virtual void ShowModal(TRepPrinter *Printer) = 0;
};
using TRepPreviewInterfaceClass = std::function<std::unique_ptr<TRepPreviewInterface>()>;
// Returns the class it replaces.
TRepPreviewInterfaceClass SetRepPreviewInterfaceClass(TRepPreviewInterfaceClass Class);

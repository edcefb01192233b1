// Storage names, the storage routines and the placement keys of a window.
#include "controls/Placemnt.h"

#include "controls/StrUtils.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace {

// A lone quote character counts as quoted, because it is both front and back; mixed quotes such as
// "abc' do not. The size test keeps front() and back() from being called on an empty string.
bool IsQuoted(const QString &Value)
{
    return Value.size() >= 1 &&
           ((Value.front() == u'"' && Value.back() == u'"') || (Value.front() == u'\'' && Value.back() == u'\''));
}

QString Wrapped(const QString &Value)
{
    return u'"' + Value + u'"';
}

// The profile file strips one pair of outer quotes on reading: a value that has them is written with one more
// pair, so that it reads back as written.
QString ProfileValue(const QString &Value)
{
    // For example "abc" in quotes is written as ""abc"" and loses only the outer pair on reading,
    // while a bare abc is written as it is.
    return !Value.isEmpty() && IsQuoted(Value) ? Wrapped(Value) : Value;
}

} // namespace

// ---- Registry profile ----

TRegIniFile::TRegIniFile(const QString &Key) : TIniFile(KeyFileName(Key)), FKey(Key)
{
    // A key exists as soon as it is opened, as the registry's keys do.
    QDir().mkpath(QFileInfo(FileName()).absolutePath());
}

// The last part of the key names the file and the parts before it the folders: Software\App
// becomes registry/Software/App.ini. Doubled or trailing separators make no difference, and a ".."
// is dropped rather than resolved, so A\..\B gives A/B.ini.
QString TRegIniFile::KeyFileName(const QString &Key)
{
    // Only plain key names become folders: empty, "." and ".." parts would lead out of the registry folder.
    QStringList parts;
    for (const QString &part : QString(Key).replace(u'\\', u'/').split(u'/'))
        if (!part.isEmpty() && part != QStringLiteral(".") && part != QStringLiteral(".."))
            parts << part;
    // Without a fallback name the file would be called just ".ini". All keys that have no usable
    // part share this one file.
    if (parts.isEmpty())
        parts << QStringLiteral("Default");
    return ProfileDirectory() + QStringLiteral("/registry/") + parts.join(u'/') + QStringLiteral(".ini");
}

// ---- Names ----

QString DefaultSectionName(TComponent *Component)
{
    if (!Component)
        return {};
    // A form is a control too, so it has to be tested before the control branch. Sections are
    // built on the class name, so two instances of one form class share their section.
    if (dynamic_cast<TCustomForm *>(Component))
        return Component->ClassName();
    if (auto *control = dynamic_cast<TControl *>(Component)) {
        // The two names are joined without a separator: Edit1 on a TMainForm gives TMainFormEdit1.
        // A non-visual component owned by the form gets a dot instead, as in TMainForm.Timer1.
        if (TCustomForm *form = GetParentForm(control))
            return form->ClassName() + control->Name();
        if (control->Parent())
            return control->Parent()->Name() + control->Name();
        return control->Name();
    }
    if (Component->Owner() && dynamic_cast<TCustomForm *>(Component->Owner()))
        return Component->Owner()->ClassName() + u'.' + Component->Name();
    return Component->Name();
}

QString DefaultIniFileName()
{
    // The result is a bare name without a folder: App.exe gives App.INI.
    return ChangeFileExt(ExtractFileName(Application->ExeName()), QStringLiteral(".INI"));
}

QString DefaultRegistryKey()
{
    return QStringLiteral("Software\\") + ChangeFileExt(ExtractFileName(Application->ExeName()), QString());
}

QString ScreenSuffix()
{
    // For example (1920x1080); it is appended to a key so that each screen size keeps its own
    // value.
    return QStringLiteral("(%1x%2)").arg(Screen->Width()).arg(Screen->Height());
}

// ---- Storage routines ----

QString StorageReadString(TIniFile *Storage, const QString &Section, const QString &Ident, const QString &Default)
{
    // A null Storage is allowed in all these routines: reads answer Default and writes do nothing.
    return Storage ? Storage->ReadString(Section, Ident, Default) : Default;
}

QString StorageReadString(TRegIniFile *Storage, const QString &Section, const QString &Ident, const QString &Default)
{
    return Storage ? Storage->ReadString(Section, Ident, Default) : Default;
}

void StorageWriteString(TIniFile *Storage, const QString &Section, const QString &Ident, const QString &Value)
{
    // The overload is chosen by the pointer's static type. A TRegIniFile passed as a TIniFile
    // pointer would land here and be quoted only where ProfileValue finds it necessary.
    if (Storage)
        Storage->WriteString(Section, Ident, ProfileValue(Value));
}

void StorageWriteString(TRegIniFile *Storage, const QString &Section, const QString &Ident, const QString &Value)
{
    // A registry value comes back exactly as written; its file keeps every value quoted to that end.
    if (Storage)
        Storage->WriteString(Section, Ident, Wrapped(Value));
}

Integer StorageReadInteger(TIniFile *Storage, const QString &Section, const QString &Ident, Integer Default)
{
    return Storage ? Storage->ReadInteger(Section, Ident, Default) : Default;
}

Integer StorageReadInteger(TRegIniFile *Storage, const QString &Section, const QString &Ident, Integer Default)
{
    return Storage ? Storage->ReadInteger(Section, Ident, Default) : Default;
}

void StorageWriteInteger(TIniFile *Storage, const QString &Section, const QString &Ident, Integer Value)
{
    if (Storage)
        Storage->WriteInteger(Section, Ident, Value);
}

void StorageWriteInteger(TRegIniFile *Storage, const QString &Section, const QString &Ident, Integer Value)
{
    if (Storage)
        Storage->WriteInteger(Section, Ident, Value);
}

void StorageEraseSection(TIniFile *Storage, const QString &Section)
{
    if (Storage)
        Storage->EraseSection(Section);
}

void StorageEraseSection(TRegIniFile *Storage, const QString &Section)
{
    if (Storage)
        Storage->EraseSection(Section);
}

namespace {

// The value for the current screen size wins over the general one. An empty stored string counts
// as missing, and Value ends up empty when neither key has text, whatever it held before. Being a
// template keeps the storage's static type, which selects the matching StorageReadString.
template <class TStorage>
void ReadScreenStringOf(TStorage *Storage, const QString &Section, const QString &Key, QString &Value)
{
    Value = StorageReadString(Storage, Section, Key + ScreenSuffix(), QString());
    if (Value.isEmpty())
        Value = StorageReadString(Storage, Section, Key, QString());
}

template <class TStorage>
void WriteScreenStringOf(TStorage *Storage, const QString &Section, const QString &Key, const QString &Value)
{
    // Both keys are written, so the plain one holds the latest value from any screen size and
    // serves as the fallback on a size that has no entry yet.
    StorageWriteString(Storage, Section, Key + ScreenSuffix(), Value);
    StorageWriteString(Storage, Section, Key, Value);
}

QString FourNumbers(Integer A, Integer B, Integer C, Integer D)
{
    return QStringLiteral("%1,%2,%3,%4").arg(A).arg(B).arg(C).arg(D);
}

// The N-th of the words separated by blanks or commas, or Default.
Integer NumberWord(const QString &Text, Integer N, Integer Default)
{
    return StrToIntDef(ExtractNthWord(N, Text, TCharSet{u',', u' '}), Default);
}

template <class TStorage> void WriteWindowPlacementTo(TCustomForm *Form, TStorage *Storage, const QString &Section)
{
    TWindowPlacement placement = Form->GetWindowPlacement();
    // While the application is iconic the main form's own placement need not say so; the state is
    // recorded here so that reading can minimize again.
    if (Form == Application->MainForm() && Application->IsIconic())
        placement.showCmd = SW_SHOWMINIMIZED;
    // This flag makes the stored minimum position count when the placement is set again.
    if (Form->FormStyle() == fsMDIChild && Form->WindowState() == wsMinimized)
        placement.flags |= WPF_SETMINPOSITION;
    StorageWriteInteger(Storage, Section, QStringLiteral("Flags"), Integer(placement.flags));
    StorageWriteInteger(Storage, Section, QStringLiteral("ShowCmd"), Integer(placement.showCmd));
    // Saved as a check value: ReadWindowPosition discards the positions when it differs from the
    // screen's current one.
    StorageWriteInteger(Storage, Section, QStringLiteral("PixelsPerInch"), Screen->PixelsPerInch());
    WriteScreenStringOf(Storage, Section, QStringLiteral("MinMaxPos"),
                        FourNumbers(placement.ptMinPosition.X, placement.ptMinPosition.Y, placement.ptMaxPosition.X,
                                    placement.ptMaxPosition.Y));
    const TRect &r = placement.rcNormalPosition;
    WriteScreenStringOf(Storage, Section, QStringLiteral("NormPos"), FourNumbers(r.Left, r.Top, r.Right, r.Bottom));
}

template <class TStorage> void ReadWindowPosition(TCustomForm *Form, TStorage *Storage, const QString &Section)
{
    // Starting from the current placement lets whatever is not stored keep its present value. The
    // stored ShowCmd is not used here; ReadWindowPlacementFrom applies it separately.
    TWindowPlacement placement = Form->GetWindowPlacement();
    // Setting a placement also applies its show command, so a window not yet visible would
    // otherwise appear too early.
    if (!FormWindowVisible(Form))
        placement.showCmd = SW_HIDE;
    placement.flags = Cardinal(StorageReadInteger(Storage, Section, QStringLiteral("Flags"), Integer(placement.flags)));
    bool dataFound = false;
    QString text;
    ReadScreenStringOf(Storage, Section, QStringLiteral("MinMaxPos"), text);
    if (!text.isEmpty()) {
        dataFound = true;
        placement.ptMinPosition = {NumberWord(text, 1, 0), NumberWord(text, 2, 0)};
        placement.ptMaxPosition = {NumberWord(text, 3, 0), NumberWord(text, 4, 0)};
    }
    ReadScreenStringOf(Storage, Section, QStringLiteral("NormPos"), text);
    if (!text.isEmpty()) {
        dataFound = true;
        TRect &r = placement.rcNormalPosition;
        // A word that is missing or no number falls back to the form's present edge.
        r.Left = NumberWord(text, 1, Form->Left());
        r.Top = NumberWord(text, 2, Form->Top());
        r.Right = NumberWord(text, 3, Form->Left() + Form->Width());
        r.Bottom = NumberWord(text, 4, Form->Top() + Form->Height());
    }
    // Positions taken at another resolution do not fit this screen.
    if (StorageReadInteger(Storage, Section, QStringLiteral("PixelsPerInch"), Screen->PixelsPerInch()) !=
        Screen->PixelsPerInch())
        dataFound = false;
    // Leaving before SetWindowPlacement keeps the form entirely as it is, including the flags read
    // above.
    if (!dataFound)
        return;
    TRect &r = placement.rcNormalPosition;
    // A form the user cannot resize takes only its corner from the storage. With 100,50,500,350
    // stored and a form of 300 by 200, the rectangle becomes 100,50,400,250.
    if (Form->BorderStyle() != bsSizeable && Form->BorderStyle() != bsSizeToolWin) {
        r.Right = r.Left + Form->Width();
        r.Bottom = r.Top + Form->Height();
    }
    if (r.Right <= r.Left)
        return;
    // Centring on show would move the window away from where it is put now.
    if (Form->Position() == poScreenCenter && !Form->ComponentState().Contains(csDesigning))
        Form->SetPosition(poDesigned);
    r = MoveOntoNearestScreen(r, Screen->MonitorRects());
    Form->SetWindowPlacement(placement);
}

template <class TStorage>
void ReadWindowPlacementFrom(TCustomForm *Form, TStorage *Storage, const QString &Section, bool LoadPosition,
                             bool LoadState)
{
    if (!LoadPosition && !LoadState)
        return;
    if (LoadPosition)
        ReadWindowPosition(Form, Storage, Section);
    if (LoadState) {
        const bool mainForm = Form == Application->MainForm();
        TWindowState state = wsNormal;
        // This is the starting state, kept when no usable ShowCmd is stored: the SW_HIDE default
        // below matches no case and leaves it alone.
        if (mainForm &&
            (Form->FormStyle() == fsMDIForm || (Form->FormStyle() == fsNormal && Form->Position() == poDefault)))
            state = wsMaximized;
        switch (StorageReadInteger(Storage, Section, QStringLiteral("ShowCmd"), SW_HIDE)) {
        case SW_SHOWNORMAL:
        case SW_SHOW:
        case SW_RESTORE:
            state = wsNormal;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            state = wsMinimized;
            break;
        case SW_SHOWMAXIMIZED:
            state = wsMaximized;
            break;
        default:
            break;
        }
        if (state == wsMinimized && mainForm) {
            // The application minimizes as a whole, through its own window.
            Form->SetWindowState(wsNormal);
            // Posted rather than sent, so the minimizing happens once the message loop runs again
            // and not in the middle of loading.
            PostMessage(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return;
        }
        Form->SetWindowState(state);
    }
    Form->Update();
}

} // namespace

void ReadScreenString(TIniFile *Storage, const QString &Section, const QString &Key, QString &Value)
{
    ReadScreenStringOf(Storage, Section, Key, Value);
}

void ReadScreenString(TRegIniFile *Storage, const QString &Section, const QString &Key, QString &Value)
{
    ReadScreenStringOf(Storage, Section, Key, Value);
}

void WriteScreenString(TIniFile *Storage, const QString &Section, const QString &Key, const QString &Value)
{
    WriteScreenStringOf(Storage, Section, Key, Value);
}

void WriteScreenString(TRegIniFile *Storage, const QString &Section, const QString &Key, const QString &Value)
{
    WriteScreenStringOf(Storage, Section, Key, Value);
}

void WriteWindowPlacement(TCustomForm *Form, TIniFile *Storage, const QString &Section)
{
    WriteWindowPlacementTo(Form, Storage, Section);
}

void WriteWindowPlacement(TCustomForm *Form, TRegIniFile *Storage, const QString &Section)
{
    WriteWindowPlacementTo(Form, Storage, Section);
}

void ReadWindowPlacement(TCustomForm *Form, TIniFile *Storage, const QString &Section, bool LoadPosition,
                         bool LoadState)
{
    ReadWindowPlacementFrom(Form, Storage, Section, LoadPosition, LoadState);
}

void ReadWindowPlacement(TCustomForm *Form, TRegIniFile *Storage, const QString &Section, bool LoadPosition,
                         bool LoadState)
{
    ReadWindowPlacementFrom(Form, Storage, Section, LoadPosition, LoadState);
}

bool FormWindowVisible(TCustomForm *Form)
{
    // The handle is tested first, so a form without a window counts as not visible.
    return Form->HandleAllocated() && Form->Showing();
}

// A rectangle overlapping any screen, even by one pixel, is returned unchanged. Otherwise it moves
// to the closest screen and shrinks if it is larger than that screen.
TRect MoveOntoNearestScreen(const TRect &R, const std::vector<TRect> &Screens)
{
    if (Screens.empty())
        return R;
    auto gap = [&R](const TRect &s) {
        // Each distance is 0 when the two ranges overlap or touch on that axis. The squares need
        // 64 bits: a gap of 50000 already gives 2500000000, too much for a 32-bit integer.
        const long long dx = std::max({0, s.Left - R.Right, R.Left - s.Right});
        const long long dy = std::max({0, s.Top - R.Bottom, R.Top - s.Bottom});
        return dx * dx + dy * dy;
    };
    const TRect *nearest = nullptr;
    long long best = LLONG_MAX;
    for (const TRect &s : Screens) {
        if (!IsRectEmpty(RectIntersection(R, s)))
            return R;
        // The strict comparison lets the earlier screen win a tie.
        if (gap(s) < best) {
            best = gap(s);
            nearest = &s;
        }
    }
    // Never null here: the list is not empty, and the first gap is always below LLONG_MAX.
    const TRect &s = *nearest;
    // Limiting the size first keeps the upper bound of each clamp from falling below the lower
    // one. With a screen of 0,0,1920,1080 and R at 2000,100,2800,700, the width stays 800, left is
    // clamped to 1120 and top stays 100, giving 1120,100,1920,700.
    const Integer width = std::min(R.Width(), s.Width());
    const Integer height = std::min(R.Height(), s.Height());
    const Integer left = std::clamp(R.Left, s.Left, s.Right - width);
    const Integer top = std::clamp(R.Top, s.Top, s.Bottom - height);
    return Bounds(left, top, width, height);
}

// TList, TStrings and TStringList.
#include "platform/classes/Lists.h"

#include <algorithm>

#include "platform/rtl/ErrorTexts.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The growth steps of the class library's lists, so that Capacity reads as callers of it expect.
Integer GrowDelta(Integer capacity)
{
    // Called when a list is full, so a list growing one item at a time from 0 reports capacities
    // 4, 8, 12, 28, 44, 60, 76 and 95, the last step being 76 / 4 = 19.
    if (capacity > 64)
        return capacity / 4;
    if (capacity > 8)
        return 16;
    return 4;
}
} // namespace

// ---- TList ----

TList::~TList()
{
    // The descendant part is already gone here, so the lnDeleted calls reach TList::Notify and not
    // an override. A descendant that needs them has to call Clear in its own destructor.
    Clear();
}

void TList::Error(const QString &Format, Integer Data)
{
    throw EListError(Format.arg(Data));
}

void TList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        Error(SListIndexError, Index);
}

Integer TList::Add(void *Item)
{
    const Integer result = Count();
    // FCapacity is only the number that Capacity reports; the vector manages its real memory by
    // itself. Raising it before the push keeps Count <= FCapacity.
    if (result == FCapacity)
        FCapacity += GrowDelta(FCapacity);
    FList.push_back(Item);
    if (Item)
        Notify(Item, lnAdded);
    return result;
}

void TList::Insert(Integer Index, void *Item)
{
    // Index == Count is allowed and appends, unlike in CheckIndex, which accepts existing
    // positions only.
    if (Index < 0 || Index > Count())
        Error(SListIndexError, Index);
    if (Count() == FCapacity)
        FCapacity += GrowDelta(FCapacity);
    FList.insert(FList.begin() + Index, Item);
    if (Item)
        Notify(Item, lnAdded);
}

void TList::Delete(Integer Index)
{
    CheckIndex(Index);
    // The pointer is read before the erase because Notify runs last, when the list no longer holds
    // the item. An override may therefore free it without leaving a dangling entry behind.
    void *item = FList[static_cast<size_t>(Index)];
    FList.erase(FList.begin() + Index);
    if (item)
        Notify(item, lnDeleted);
}

Integer TList::Remove(void *Item)
{
    const Integer index = IndexOf(Item);
    if (index >= 0)
        Delete(index);
    return index;
}

void *TList::Extract(void *Item)
{
    const Integer index = IndexOf(Item);
    if (index < 0)
        return nullptr;
    // Erases directly instead of calling Delete, so that the item is announced as lnExtracted and
    // a Notify override that frees on lnDeleted leaves it alive for the caller.
    FList.erase(FList.begin() + index);
    if (Item)
        Notify(Item, lnExtracted);
    return Item;
}

Integer TList::IndexOf(void *Item) const
{
    auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

// NewIndex is the position the item has afterwards: Move(0, 2) on A B C D first leaves B C D, then
// inserts at 2 and gives B C A D. No notification is sent, since the item stays in the list. Equal
// indexes return before the range checks.
void TList::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void *item = FList[static_cast<size_t>(CurIndex)];
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
}

void TList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

void TList::Sort(const TListSortCompare &Compare)
{
    std::stable_sort(FList.begin(), FList.end(), [&Compare](void *a, void *b) { return Compare(a, b) < 0; });
}

void TList::Pack()
{
    // Null items are never announced, so they can be erased without Notify. Capacity keeps its
    // value.
    FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end());
}

void TList::Clear()
{
    // Goes through SetCount so that each non-null item gets its lnDeleted before the capacity
    // drops to 0.
    SetCount(0);
    FCapacity = 0;
    FList.shrink_to_fit();
}

void TList::SetCount(Integer NewCount)
{
    if (NewCount < 0)
        Error(SListCountError, NewCount);
    if (NewCount > FCapacity)
        FCapacity = NewCount;
    if (NewCount > Count()) {
        FList.resize(static_cast<size_t>(NewCount), nullptr);
        return;
    }
    // Deletes from the end so that no remaining item has to shift and every index still to be
    // visited stays valid. Each Delete sends its own notification.
    for (Integer i = Count() - 1; i >= NewCount; --i)
        Delete(i);
}

void TList::SetCapacity(Integer NewCapacity)
{
    // A capacity below Count would break Count <= FCapacity, the rule that Add and Insert rely on
    // when they test for a full list with ==.
    if (NewCapacity < Count())
        Error(SListCapacityError, NewCapacity);
    FCapacity = NewCapacity;
}

void *TList::Items(Integer Index) const
{
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)];
}

void TList::SetItems(Integer Index, void *Item)
{
    CheckIndex(Index);
    void *old = FList[static_cast<size_t>(Index)];
    if (old == Item)
        return;
    // The slot is replaced before either notification, so a Notify override that looks at the list
    // already sees the new item. Storing the same pointer again returns above and announces
    // nothing.
    FList[static_cast<size_t>(Index)] = Item;
    if (old)
        Notify(old, lnDeleted);
    if (Item)
        Notify(Item, lnAdded);
}

// ---- TStrings ----

namespace {
// An empty string needs no quotes by this test, so a, empty, b is written as a,,b, which
// SplitDelimited reads back as three items.
bool NeedsQuotes(const QString &s, QChar delimiter, QChar quote)
{
    for (QChar c : s)
        if (c.unicode() <= ' ' || c == quote || c == delimiter)
            return true;
    return false;
}

QString Quoted(const QString &s, QChar quote)
{
    QString doubled = s;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

QString JoinDelimited(const TStrings &list, QChar delimiter, QChar quote)
{
    const Integer count = list.Count();
    // Without the quotes a single empty string would give the same empty text as a list without
    // items, and SplitDelimited could not tell them apart.
    if (count == 1 && list.Strings(0).isEmpty())
        return QString(2, quote);
    QString result;
    for (Integer i = 0; i < count; ++i) {
        if (i > 0)
            result += delimiter;
        const QString s = list.Strings(i);
        result += NeedsQuotes(s, delimiter, quote) ? Quoted(s, quote) : s;
    }
    return result;
}

bool IsBlank(QChar c)
{
    // Character 0 is left out on purpose: it ends the text in SplitDelimited, so skipping it as a
    // blank would read on past that end.
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

// Splits as the class library's reader of comma text does: blanks separate items outside quotes, a quoted item
// ends at its closing quote (doubled quotes stand for one), and a delimiter followed by nothing adds no item.
QStringList SplitDelimited(const QString &text, QChar delimiter, QChar quote)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipBlanks = [&] {
        while (p < n && IsBlank(text[p]))
            ++p;
    };
    skipBlanks();
    // Example with comma and double quote: a b,"c, ""d""" gives the three items a, then b, then c,
    // "d". Every round consumes at least one character, because an unquoted start that is itself a
    // delimiter yields an empty item and is then stepped over below.
    while (p < n && text[p].unicode() != 0) {
        QString item;
        if (text[p] == quote) {
            ++p;
            // Inside quotes blanks, delimiters and even character 0 belong to the item. When the
            // closing quote is absent, the item runs to the end of the text.
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > ' ' && text[p] != delimiter)
                ++p;
            item = text.mid(start, p - start);
        }
        items.append(item);
        skipBlanks();
        // The delimiter is optional here: after a blank or a closing quote the next item may
        // follow directly.
        if (p < n && text[p] == delimiter) {
            ++p;
            skipBlanks();
        }
    }
    return items;
}
} // namespace

Integer TStrings::Add(const QString &S)
{
    // The index is taken before Insert, while Count is still the position of the new last item.
    const Integer result = Count();
    Insert(result, S);
    return result;
}

Integer TStrings::AddObject(const QString &S, TObject *AObject)
{
    // Uses the index that Add returns rather than Count - 1, since a descendant's Add may place
    // the string elsewhere.
    const Integer result = Add(S);
    PutObject(result, AObject);
    return result;
}

void TStrings::AddStrings(TStrings *Strings)
{
    if (!Strings)
        return;
    Updating([&] {
        for (Integer i = 0; i < Strings->Count(); ++i)
            AddObject(Strings->Strings(i), Strings->Objects(i));
    });
}

void TStrings::Assign(TPersistent *Source)
{
    if (auto *strings = dynamic_cast<TStrings *>(Source)) {
        // Assigning a list to itself must stop here, because Clear would empty the source before
        // it is copied.
        if (strings == this)
            return;
        // AddStrings opens its own bracket inside this one; the nesting count makes the clearing
        // and the copying one update.
        Updating([&] {
            Clear();
            AddStrings(strings);
        });
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::BeginUpdate()
{
    // SetUpdateState runs while the count is still 0, because TStringList::Changing fires
    // OnChanging only then. If the handler throws, the count has not been raised and no EndUpdate
    // is owed.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot become negative.
    if (FUpdateCount == 0)
        return;
    // The count drops before SetUpdateState, so that TStringList::Changed sees 0 and fires
    // OnChange for the whole bracket.
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Exchange(Integer Index1, Integer Index2)
{
    Updating([&] {
        // String and object of the first item are saved because the next two writes overwrite
        // them.
        const QString s = Get(Index1);
        TObject *object = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s);
        PutObject(Index2, object);
    });
}

void TStrings::InsertObject(Integer Index, const QString &S, TObject *AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    Updating([&] {
        const QString s = Get(CurIndex);
        TObject *object = GetObject(CurIndex);
        Delete(CurIndex);
        InsertObject(NewIndex, s, object);
    });
}

bool TStrings::Equals(TStrings *Strings) const
{
    if (!Strings || Strings->Count() != Count())
        return false;
    // Compares the exact text with !=, not with CompareStrings: "A" and "a" differ here even in a
    // list whose IndexOf ignores case. Objects are not compared.
    for (Integer i = 0; i < Count(); ++i)
        if (Get(i) != Strings->Get(i))
            return false;
    return true;
}

Integer TStrings::IndexOf(const QString &S) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

Integer TStrings::IndexOfObject(TObject *AObject) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject)
            return i;
    return -1;
}

QString TStrings::Names(Integer Index) const
{
    const QString s = Get(Index);
    const qsizetype p = s.indexOf(QLatin1Char('='));
    // Splits at the first "=", so "a=b=c" has the name "a". An item without "=" has an empty name.
    return p >= 0 ? s.left(p) : QString();
}

Integer TStrings::IndexOfName(const QString &Name) const
{
    for (Integer i = 0; i < Count(); ++i) {
        const QString s = Get(i);
        const qsizetype p = s.indexOf(QLatin1Char('='));
        if (p >= 0 && CompareStrings(s.left(p), Name) == 0)
            return i;
    }
    return -1;
}

QString TStrings::Values(const QString &Name) const
{
    const Integer i = IndexOfName(Name);
    if (i < 0)
        return {};
    const QString s = Get(i);
    // IndexOfName returns only items that contain "=", so the search cannot fail here. Later "="
    // signs stay in the value: "path=a=b" gives "a=b".
    return s.mid(s.indexOf(QLatin1Char('=')) + 1);
}

void TStrings::SetValues(const QString &Name, const QString &Value)
{
    Integer i = IndexOfName(Name);
    if (!Value.isEmpty()) {
        if (i < 0)
            i = Add(QString());
        // Rewrites the whole item, so an existing name also takes on the spelling passed in Name.
        Put(i, Name + QLatin1Char('=') + Value);
    } else if (i >= 0) {
        Delete(i);
    }
}

QString TStrings::Text() const
{
    QString result;
    for (Integer i = 0; i < Count(); ++i) {
        result += Get(i);
        // The break after the last line keeps the text reversible: an empty list gives an empty
        // text, a list with one empty string gives a single CR LF, and SetText restores both.
        result += QLatin1String("\r\n");
    }
    return result;
}

void TStrings::SetText(const QString &Value)
{
    Updating([&] {
        Clear();
        const qsizetype n = Value.size();
        qsizetype p = 0;
        while (p < n) {
            const qsizetype start = p;
            while (p < n && Value[p] != QLatin1Char('\r') && Value[p] != QLatin1Char('\n'))
                ++p;
            // A break at the very end adds no further item, but two breaks in a row add an empty
            // one: "a\r\nb\n\nc" gives a, b, an empty string and c.
            Add(Value.mid(start, p - start));
            // Testing CR and then LF takes a CR LF pair as one break and still accepts either
            // character alone.
            if (p < n && Value[p] == QLatin1Char('\r'))
                ++p;
            if (p < n && Value[p] == QLatin1Char('\n'))
                ++p;
        }
    });
}

QString TStrings::CommaText() const
{
    return JoinDelimited(*this, QLatin1Char(','), QLatin1Char('"'));
}

void TStrings::SetCommaText(const QString &Value)
{
    // The text is split completely before SetItems clears the list.
    SetItems(SplitDelimited(Value, QLatin1Char(','), QLatin1Char('"')));
}

void TStrings::SetItems(const QStringList &Items)
{
    Updating([&] {
        Clear();
        // Items pass through the virtual Add, so a sorted TStringList places them in its own order
        // and applies its Duplicates rule.
        for (const QString &item : Items)
            Add(item);
    });
}

QString TStrings::DelimitedText() const
{
    return JoinDelimited(*this, FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(const QString &Value)
{
    SetItems(SplitDelimited(Value, FDelimiter, FQuoteChar));
}

QStringList TStrings::ToStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (Integer i = 0; i < Count(); ++i)
        result.append(Get(i));
    return result;
}

void TStrings::Put(Integer Index, const QString &S)
{
    // Replacing is a delete and a re-insert, so the object is fetched first; otherwise it would go
    // with the old item.
    TObject *object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

TObject *TStrings::GetObject(Integer) const
{
    // The base stores no objects: reading gives null and PutObject drops what it gets. A
    // descendant that keeps objects overrides both.
    return nullptr;
}

void TStrings::PutObject(Integer, TObject *) {}

int TStrings::CompareStrings(const QString &S1, const QString &S2) const
{
    return AnsiCompareText(S1, S2);
}

void TStrings::Error(const QString &Format, Integer Data) const
{
    throw EStringListError(Format.arg(Data));
}

// ---- TStringList ----

TStringList::~TStringList()
{
    // The strings then go with the FList member, not through Clear, so destruction fires no change
    // events. The attached objects are not freed.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= Count())
        Error(SListIndexError, Index);
}

void TStringList::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const QString &S1, const QString &S2) const
{
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

Integer TStringList::Add(const QString &S)
{
    return AddObject(S, nullptr);
}

Integer TStringList::AddObject(const QString &S, TObject *AObject)
{
    Integer index;
    if (!FSorted) {
        // An unsorted list appends and does not consult Duplicates.
        index = Count();
    } else if (Find(S, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            // The existing item keeps its own object; AObject is not stored and no event fires.
            return index;
        case dupError:
            throw EStringListError(SDuplicateString);
        case dupAccept:
            // After the equal ones, so that equal strings keep the order they were added in.
            while (index < Count() && CompareStrings(FList[static_cast<size_t>(index)].String, S) == 0)
                ++index;
            break;
        }
    }
    // InsertItem is used because Insert refuses sorted lists. When Find returned false, index is
    // already the place that keeps the order.
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::InsertItem(Integer Index, const QString &S, TObject *AObject)
{
    // Does not check Index; the callers supply 0 to Count. Changing comes before the edit, so a
    // handler that throws leaves the list as it was.
    Changing();
    FList.insert(FList.begin() + Index, Item{S, AObject});
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires no events.
    if (FList.empty())
        return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::Delete(Integer Index)
{
    // The check comes before Changing, so a bad index raises without having announced a change.
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
    Changed();
}

void TStringList::Insert(Integer Index, const QString &S)
{
    if (FSorted)
        throw EStringListError(SSortedListError);
    if (Index < 0 || Index > Count())
        Error(SListIndexError, Index);
    InsertItem(Index, S, nullptr);
}

Integer TStringList::IndexOf(const QString &S) const
{
    if (!FSorted)
        return TStrings::IndexOf(S);
    Integer index;
    return Find(S, index) ? index : -1;
}

bool TStringList::Find(const QString &S, Integer &Index) const
{
    // The first of equal strings, whatever Duplicates says.
    Integer low = 0;
    Integer high = Count();
    // Everything before low compares less than S and everything from high on does not; the search
    // ends when the two meet. Looking for d in a c e: middle 1 (c) moves low to 2, middle 2 (e)
    // moves high to 2, so Index is 2 and the result false.
    while (low < high) {
        const Integer middle = low + (high - low) / 2;
        if (CompareStrings(FList[static_cast<size_t>(middle)].String, S) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    Index = low;
    return low < Count() && CompareStrings(FList[static_cast<size_t>(low)].String, S) == 0;
}

void TStringList::Sort()
{
    CustomSort([](TStringList *list, Integer a, Integer b) {
        return list->CompareStrings(list->FList[static_cast<size_t>(a)].String,
                                    list->FList[static_cast<size_t>(b)].String);
    });
}

void TStringList::CustomSort(const TStringListSortCompare &Compare)
{
    if (Count() < 2)
        return;
    Changing();
    // Sort a permutation with the caller's index-based comparison, then apply it; stable for equal items.
    std::vector<Integer> order(FList.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<Integer>(i);
    // Compare receives positions in the unchanged FList, so nothing may be moved until the order
    // is complete. For c a b the order becomes 1 2 0, which yields a b c. If Compare throws, the
    // list keeps its old order.
    std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) { return Compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(FList.size());
    for (Integer i : order)
        sorted.push_back(FList[static_cast<size_t>(i)]);
    FList.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value)
        return;
    // The list is put in order before the flag is set, because Find relies on a sorted list having
    // its order. Duplicates already present stay, and switching Sorted off leaves the order as it
    // is.
    if (Value)
        Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value)
        return;
    // The flag changes first because Sort compares through it. A sorted list must be sorted again,
    // since Find would otherwise search with a comparison the order does not follow.
    FCaseSensitive = Value;
    if (FSorted)
        Sort();
}

QString TStringList::Get(Integer Index) const
{
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].String;
}

void TStringList::Put(Integer Index, const QString &S)
{
    // A new text could belong at another position, so a sorted list refuses it. PutObject has no
    // such test, since the order depends on the strings alone.
    if (FSorted)
        throw EStringListError(SSortedListError);
    CheckIndex(Index);
    Changing();
    // Replaces only the string, so the object stays and one change is reported, where the
    // inherited Put would delete and insert.
    FList[static_cast<size_t>(Index)].String = S;
    Changed();
}

TObject *TStringList::GetObject(Integer Index) const
{
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].Object;
}

void TStringList::PutObject(Integer Index, TObject *AObject)
{
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].Object = AObject;
    Changed();
}

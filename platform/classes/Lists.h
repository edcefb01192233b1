// The class library's lists: TList of untyped pointers and the string lists TStrings / TStringList with
// objects, sorting, duplicates handling, name=value pairs and the comma and delimited text forms.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "platform/classes/Classes.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// Compare(a, b) < 0 when a comes before b.
using TListSortCompare = std::function<int(void *Item1, void *Item2)>;

// A list of pointers; it never owns what they point to. Index errors raise EListError
// "List index out of bounds (<index>)".
class TList : public TObject
{
public:
    TList() = default;
    ~TList() override;

    Integer Add(void *Item);
    void Insert(Integer Index, void *Item);
    void Delete(Integer Index);
    // Removes the first occurrence; its former index, or -1.
    Integer Remove(void *Item);
    // Removes the first occurrence and returns Item, or null when it is not in the list.
    void *Extract(void *Item);
    Integer IndexOf(void *Item) const;
    void Move(Integer CurIndex, Integer NewIndex);
    void Exchange(Integer Index1, Integer Index2);
    // A stable sort: items that compare equal keep their order.
    void Sort(const TListSortCompare &Compare);
    // Removes every null item.
    void Pack();
    void Clear();

    Integer Count() const { return static_cast<Integer>(FList.size()); }
    // Growing fills with null items; shrinking deletes from the end.
    void SetCount(Integer NewCount);
    Integer Capacity() const { return FCapacity; }
    // Raises EListError "List capacity out of bounds (<n>)" below Count.
    void SetCapacity(Integer NewCapacity);

    void *Items(Integer Index) const;
    void SetItems(Integer Index, void *Item);
    void *operator[](Integer Index) const { return Items(Index); }
    template <class T> T *ItemsAs(Integer Index) const { return static_cast<T *>(Items(Index)); }
    void *First() const { return Items(0); }
    void *Last() const { return Items(Count() - 1); }

protected:
    // Called after an item was added and after it left the list (deleted or extracted); never for null items.
    virtual void Notify(void *, TListNotification) {}
    [[noreturn]] static void Error(const QString &Format, Integer Data);

private:
    void CheckIndex(Integer Index) const;
    std::vector<void *> FList;
    Integer FCapacity = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The abstract string list. Descendants store the strings; this class gives every operation built from the
// primitives (Get, Put, Insert, Delete, Count, Objects). Text joins the lines with CR LF after each line and
// splits at CR LF, LF or CR.
class TStrings : public TPersistent
{
public:
    virtual Integer Add(const QString &S);
    virtual Integer AddObject(const QString &S, TObject *AObject);
    void Append(const QString &S) { Add(S); }
    virtual void AddStrings(TStrings *Strings);
    void Assign(TPersistent *Source) override;
    void BeginUpdate();
    void EndUpdate();
    virtual void Clear() = 0;
    virtual void Delete(Integer Index) = 0;
    virtual void Exchange(Integer Index1, Integer Index2);
    virtual void Insert(Integer Index, const QString &S) = 0;
    void InsertObject(Integer Index, const QString &S, TObject *AObject);
    virtual void Move(Integer CurIndex, Integer NewIndex);
    bool Equals(TStrings *Strings) const;

    virtual Integer Count() const = 0;
    QString Strings(Integer Index) const { return Get(Index); }
    void SetStrings(Integer Index, const QString &S) { Put(Index, S); }
    QString operator[](Integer Index) const { return Get(Index); }
    TObject *Objects(Integer Index) const { return GetObject(Index); }
    void SetObjects(Integer Index, TObject *AObject) { PutObject(Index, AObject); }

    // First index of S (case-insensitive in the base, as the class library compares text), or -1.
    virtual Integer IndexOf(const QString &S) const;
    Integer IndexOfObject(TObject *AObject) const;

    // "Name=Value" items: the part before the first "=".
    QString Names(Integer Index) const;
    Integer IndexOfName(const QString &Name) const;
    // The part after "=" of the first item whose name matches (case-insensitive); empty when there is none.
    QString Values(const QString &Name) const;
    // An empty value removes the item; a new name is added at the end.
    void SetValues(const QString &Name, const QString &Value);

    QString Text() const;
    virtual void SetText(const QString &Value);
    // Items separated by ","; an item holding a blank, a comma, a quote or a control character is quoted with
    // '"' (inner quotes doubled). A list holding one empty string reads '""'.
    QString CommaText() const;
    void SetCommaText(const QString &Value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    // As CommaText with Delimiter and QuoteChar. Reading splits also at blanks and control characters outside
    // quotes, as the class library does.
    QString DelimitedText() const;
    void SetDelimitedText(const QString &Value);

    QStringList ToStringList() const;

protected:
    virtual QString Get(Integer Index) const = 0;
    virtual void Put(Integer Index, const QString &S);
    virtual TObject *GetObject(Integer Index) const;
    virtual void PutObject(Integer Index, TObject *AObject);
    virtual void SetUpdateState(bool Updating);
    Integer UpdateCount() const { return FUpdateCount; }
    // The comparison used by IndexOf and friends.
    virtual int CompareStrings(const QString &S1, const QString &S2) const;
    [[noreturn]] void Error(const QString &Format, Integer Data) const;
    // Runs Change inside one BeginUpdate / EndUpdate bracket, closed also when Change throws. Not a guard
    // object: EndUpdate runs the change handlers, which may throw themselves.
    template <typename F> void Updating(F &&Change)
    {
        BeginUpdate();
        try {
            Change();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

private:
    // The list holds exactly Items afterwards, in one update.
    void SetItems(const QStringList &Items);

    Integer FUpdateCount = 0;
    QChar FDelimiter = QLatin1Char(',');
    QChar FQuoteChar = QLatin1Char('"');
};

using TStringListSortCompare = std::function<int(class TStringList *List, Integer Index1, Integer Index2)>;

// Strings with objects (not owned). A sorted list keeps its order on every Add and refuses Insert (EStringListError
// "Operation not allowed on sorted string list"); Duplicates decides what a sorted Add does with a string that is
// already there: dupIgnore returns the existing index, dupAccept adds it, dupError raises EStringListError
// "String list does not allow duplicates". Comparison ignores case (umlauts folded) unless CaseSensitive.
// OnChanging / OnChange fire around every change, except inside BeginUpdate / EndUpdate where OnChange fires
// once at the end.
class TStringList : public TStrings
{
public:
    ~TStringList() override;

    Integer Add(const QString &S) override;
    Integer AddObject(const QString &S, TObject *AObject) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Exchange(Integer Index1, Integer Index2) override;
    void Insert(Integer Index, const QString &S) override;
    Integer Count() const override { return static_cast<Integer>(FList.size()); }
    Integer IndexOf(const QString &S) const override;
    // Binary search of a sorted list: true when S is there, Index its position or where it would go. On an
    // unsorted list the result is undefined, as in the class library.
    virtual bool Find(const QString &S, Integer &Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare &Compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    QString Get(Integer Index) const override;
    void Put(Integer Index, const QString &S) override;
    TObject *GetObject(Integer Index) const override;
    void PutObject(Integer Index, TObject *AObject) override;
    void SetUpdateState(bool Updating) override;
    int CompareStrings(const QString &S1, const QString &S2) const override;
    virtual void Changed();
    virtual void Changing();
    void InsertItem(Integer Index, const QString &S, TObject *AObject);

private:
    struct Item
    {
        QString String;
        TObject *Object = nullptr;
    };
    void CheckIndex(Integer Index) const;
    std::vector<Item> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};

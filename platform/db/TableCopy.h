// Copies of table files by the engine's online backup, the check of a copy before anything relies on it, and the
// replacement of table files by such copies, done as one step across a crash.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TDatabase;

// Both copies write the new file DestFile and leave it in journal mode DELETE: a copy in log mode would create
// "-wal" and "-shm" files wherever it is read, and could not be read at all from read-only media. An engine or
// file error raises a German EDBEngineError naming the table file, and a partial DestFile is removed.
// Copies the table file of TableName as Database's connection sees it, its committed log included.
void CopyTableOut(TDatabase &Database, const QString &TableName, const QString &DestFile);
// Copies the table file SourceFile, opened read-only.
void CopyTableFile(const QString &SourceFile, const QString &DestFile);

// Raises a German EDBEngineError naming DisplayName unless File passes the engine's quick check and holds the
// table Table with every one of Columns. The file is opened read-only with the layer's collation.
void CheckTableFile(const QString &File, const QString &DisplayName, const QString &Table, const QStringList &Columns);

// What the values of a column must be for a program to read them.
enum class TValueKind {
    Any,
    Number,  // an integer or a floating value
    Integer, // an integer (a floating value without fraction too)
    Money,   // a number the money type holds (about ±9.2·10^14), within the range when one is given
    Date,    // a date as date fields store it: "YYYY-MM-DD" text of a day of the calendar
    Text,    // valid text without a NUL character (a number is read as its text), no blob
};

struct TColumnRule
{
    QString Column;
    TValueKind Kind = TValueKind::Any;
    // NULL, and for texts an empty text or one of blanks only, is refused.
    bool Required = false;
    // For numbers: the accepted range, ends included.
    double Minimum = -1e300;
    double Maximum = 1e300;
    // For texts: the value must be one of these exactly (none: any text).
    QStringList Choices;
    // For texts: the most characters the field holds (0: any length).
    int MaxLength = 0;
};

class TTableRow;

// A walk over the rows of a table file in an order of its own, for rules that span records (running sums) or
// fields of one record. Visit answers the German message that refuses the file at Row, or an empty text.
struct TTableWalk
{
    QStringList Columns;
    QString OrderBy; // column names separated by commas
    std::function<QString(const TTableRow &Row)> Visit;
};

// One row of a walk: its row number and the values of the walk's columns, by their place in Columns.
class TTableRow
{
public:
    virtual ~TTableRow() = default;
    virtual long long RowId() const = 0;
    virtual bool IsNull(int Column) const = 0;
    virtual double Number(int Column) const = 0;
    virtual QString Text(int Column) const = 0;
};

struct TTableFileRules
{
    QString Table;
    QStringList Columns;
    // Indexes by name, found ignoring case.
    QStringList Indexes;
    std::vector<TColumnRule> Values;
    // The column whose values a record is known by (unique); empty for none.
    QString Key;
    std::vector<TTableWalk> Walks;
};

// CheckTableFile above, then the table's kind (rows, not a view), its indexes, every record's values and the
// walks: the first record (by its row number) and field that break a rule are named in the German
// EDBEngineError. Read-only, like the check above; nothing stored in the file runs.
void CheckTableFile(const QString &File, const QString &DisplayName, const TTableFileRules &Rules);

// Makes the table file DestFile anew from Definition (the statements that create the table and its indexes, as a
// first start runs them) and copies into it only the values of Rules.Values's columns of Rules.Table's rows in
// SourceFile, each checked by its rule as CheckTableFile does; then Rules.Walks run over the new table. Nothing
// else of SourceFile reaches DestFile: no trigger, view, other table or index, nor its counters (an
// auto-increment counter is the largest number copied). SourceFile is opened read-only and nothing stored in it
// runs. Raises a German EDBEngineError naming DisplayName, the record and the field, and removes DestFile.
void RebuildTableFile(const QString &SourceFile, const QString &DestFile, const QString &DisplayName,
                      const TTableFileRules &Rules, const QStringList &Definition);

// Leaves no write-ahead log beside File: a log still there is first checkpointed into the file, so the file is
// whole on its own, then removed. Raises when the log cannot be settled (another program holds the table).
void SettleTableJournal(const QString &File);

struct TFileReplacement
{
    QString NewFile; // a temporary file (TemporaryNameFor) in the folder
    QString Target;  // the file it replaces there
};

// Puts each NewFile in place of its Target, all in Directory. The logs of the targets are settled first; then a
// note naming the renames is written, which makes the set one step: CompleteTableReplacement, which every
// database runs when it opens its folder, finishes renames that a crash interrupted. Raises a German
// EInOutError when a rename fails; the note then stays, and the next completion tries again.
void ReplaceTableFiles(const QString &Directory, const std::vector<TFileReplacement> &Files);
// Finishes the replacement noted in Directory, if any: renames what is left, removes the targets' stale logs
// and the note. Temporary copies that an ended program left in Directory go as well.
void CompleteTableReplacement(const QString &Directory);
// The note's file name (hidden, never taken for a table).
QString TableReplacementNoteName();
// The renames a note names, as (temporary file, target) pairs of plain names in the note's folder; empty when the
// note is not one the layer wrote (a line that is no such pair, a path, a target that is itself temporary).
std::vector<std::pair<QString, QString>> ParseTableReplacementNote(const QByteArray &Note);

// The sheet numbering of a month.
#include "app/reports/BlattNummern.h"

#include "app/core/KassenRules.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>

std::vector<TBlattNummer> BlattNummern(int Count, int MinBlatt, int MaxBlatt, bool MonatAbgeschlossen)
{
    std::vector<TBlattNummer> sheets;
    sheets.reserve(size_t(std::max(Count, 0)));
    const int monthSheets = MaxBlatt - MinBlatt + 1;
    int extra = 0;
    TBlattNummer last{MinBlatt, QString()};
    for (int k = 0; k < Count; ++k) {
        const int sheet = k / BuchungenJeBlatt;
        if (!MonatAbgeschlossen || sheet < monthSheets) {
            last = {MinBlatt + sheet, QString()};
        } else {
            // Beyond the month's sheets: the sheet stays the last one, the letter counts further sheets.
            const int letter = extra++ / BuchungenJeBlatt;
            if (letter < BlattSuffixe.size())
                last.Erg = BlattSuffixe.at(letter);
        }
        sheets.push_back(last);
    }
    return sheets;
}

bool BuchungenVorhanden(TTable &Table, int Jahr, int Monat)
{
    ShowMonth(Table, Monat, Jahr);
    const bool any = !Table.IsEmpty();
    Table.Close();
    return any;
}

TBlattNummerung BlattNummernVergeben(TTable &Table, TDatabase &Database, int Jahr, int Monat)
{
    ShowMonth(Table, Monat, Jahr);
    if (Table.IsEmpty()) {
        Table.Close();
        return TBlattNummerung::KeineBuchungen;
    }
    TField *blatt = Table.FieldByName(QStringLiteral("KS_BlattNr"));
    TField *erg = Table.FieldByName(QStringLiteral("KS_BlattNrErg"));
    try {
        Table.First();
        // Read as text: a first booking without a sheet number is an error, not sheet 0.
        if (StrToInt(blatt->AsString()) == 0) {
            Table.Close();
            return TBlattNummerung::NichtNummeriert;
        }
        int minBlatt = blatt->AsInteger();
        int maxBlatt = minBlatt;
        for (; !Table.Eof(); Table.Next()) {
            minBlatt = std::min(minBlatt, blatt->AsInteger());
            maxBlatt = std::max(maxBlatt, blatt->AsInteger());
        }
        Table.Last();
        const bool closed = Table.FieldByName(QStringLiteral("KS_MonFlag"))->AsBoolean();
        const std::vector<TBlattNummer> sheets = BlattNummern(Table.RecordCount(), minBlatt, maxBlatt, closed);
        WriteEach(Table, Database, [&](int k) {
            const TBlattNummer &sheet = sheets[size_t(k)];
            // A booking that keeps its sheet is not written again: printing a numbered month writes nothing.
            if (!blatt->IsNull() && blatt->AsInteger() == sheet.Blatt && erg->AsString() == sheet.Erg)
                return;
            Table.Edit();
            blatt->SetAsInteger(sheet.Blatt);
            erg->SetAsString(sheet.Erg);
            Table.Post();
        });
    } catch (...) {
        Table.Close();
        throw;
    }
    Table.Close();
    return TBlattNummerung::Nummeriert;
}

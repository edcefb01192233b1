// Which of the report's standard bands exist, as one property of the report.
#pragma once

#include "platform/classes/Classes.h"

// Lets the report's standard bands be switched on and off as yes-or-no properties, with the
// report's band list as the only record of what exists. A getter asks whether Band finds a band
// for its index, and a setter passes the index to SetHas, which creates the missing band or frees
// the existing one. No flag is stored, so the answers follow bands added or freed elsewhere.
class TCustomReport;
class TRepCustomBand;

// The report's print-order question about its bands: which exist, and making or freeing one.
class TReportBands : public TPersistent
{
public:
    // The values index the type table in SetHas, so the order and the start at 1 matter.
    enum THasIndex {
        HasTitleIndex = 1,
        HasPageHeaderIndex,
        HasColumnHeaderIndex,
        HasDetailIndex,
        NoneIndex,
        HasPageFooterIndex,
        HasSummaryIndex
    };

    explicit TReportBands(TCustomReport *Owner) : FOwner(Owner) {}
    TRepCustomBand *Band(THasIndex Index) const;
    bool Has(THasIndex Index) const { return Band(Index) != nullptr; }
    void SetHas(THasIndex Index, bool Value);

    bool HasTitle() const { return Has(HasTitleIndex); }
    void SetHasTitle(bool Value) { SetHas(HasTitleIndex, Value); }
    bool HasPageHeader() const { return Has(HasPageHeaderIndex); }
    void SetHasPageHeader(bool Value) { SetHas(HasPageHeaderIndex, Value); }
    bool HasColumnHeader() const { return Has(HasColumnHeaderIndex); }
    void SetHasColumnHeader(bool Value) { SetHas(HasColumnHeaderIndex, Value); }
    bool HasDetail() const { return Has(HasDetailIndex); }
    void SetHasDetail(bool Value) { SetHas(HasDetailIndex, Value); }
    bool HasPageFooter() const { return Has(HasPageFooterIndex); }
    void SetHasPageFooter(bool Value) { SetHas(HasPageFooterIndex, Value); }
    bool HasSummary() const { return Has(HasSummaryIndex); }
    void SetHasSummary(bool Value) { SetHas(HasSummaryIndex, Value); }

private:
    TCustomReport *FOwner;
};

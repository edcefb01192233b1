// Program-wide state of the cash book.
#include "app/core/KasseGlobal.h"

bool Testmodus = false;

QString AktWaehrung;
bool MonFlag = false;
int BuchAnzahl = 0;
int ErstesBlatt = 0;
int AktBlattNr = 0;
Currency KasseBestand;
Currency KasseDMBestand;
Currency KasseEUBestand;

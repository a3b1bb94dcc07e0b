#pragma once
// Fills the own fields of the TrafficTable from the daily counters in the
// registry: whole megabytes per day, then running totals from day 1. The
// months up to today's belong to this year, the later ones to last year.
// Called on the UI thread each time the quota window opens.

#include "quota/LocalCalendar.h"
#include "quota/TrafficTable.h"

void LoadOwnCounters(TrafficTable& table, const LocalDate& today);

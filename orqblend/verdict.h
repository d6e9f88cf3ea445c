// Which version survives when both files hold an object of one name, and
// which report list, if any, records the decision.
#pragma once

#include "orqblend/run_settings.h"

namespace orq::orqblend {

enum class Verdict { orq_version, supplemental_version, clash };

// Only decisions made by a precedence switch are reported.
enum class ReportedAs { nothing, replaced, not_merged };

struct Decision {
  Verdict verdict = Verdict::clash;
  ReportedAs reported_as = ReportedAs::nothing;
};

// `named`: the name is in the object list.
Decision decide_verdict(Operation operation, Precedence precedence, bool named);

// Whether the verdict writes the source object (otherwise the base object).
// Under copy the source is the ORQ file; under the others, the supplemental file.
bool verdict_takes_source(Verdict verdict, Operation operation);

}  // namespace orq::orqblend

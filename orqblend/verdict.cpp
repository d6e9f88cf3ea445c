// The verdict rules of a merge for a name that both files hold.
#include "orqblend/verdict.h"

namespace orq::orqblend {

namespace {

// The report speaks of the base file, which is the supplemental file under copy and the ORQ file
// otherwise. So a surviving ORQ version counts as replaced under copy but as not merged under a
// plain merge.
Decision by_precedence(Operation operation, Precedence precedence) {
  const bool copy = operation == Operation::copy;
  switch (precedence) {
    case Precedence::orq_file:
      return {Verdict::orq_version, copy ? ReportedAs::replaced : ReportedAs::not_merged};
    case Precedence::supplemental_file:
      return {Verdict::supplemental_version, copy ? ReportedAs::not_merged : ReportedAs::replaced};
    case Precedence::none: break;
  }
  return {Verdict::clash, ReportedAs::nothing};
}

}  // namespace

Decision decide_verdict(Operation operation, Precedence precedence, bool named) {
  if (operation == Operation::none) return by_precedence(operation, precedence);
  // The object list outranks a precedence switch: add takes the supplemental version, while copy
  // and except take the ORQ one.
  if (named) {
    return {operation == Operation::add ? Verdict::supplemental_version : Verdict::orq_version,
            ReportedAs::nothing};
  }
  if (precedence != Precedence::none) return by_precedence(operation, precedence);
  // Unlisted names: add and copy keep their base version, except takes the supplemental source.
  return {operation == Operation::add ? Verdict::orq_version : Verdict::supplemental_version,
          ReportedAs::nothing};
}

bool verdict_takes_source(Verdict verdict, Operation operation) {
  const bool source_is_orq = operation == Operation::copy;
  // Pass only a version verdict; clash would compare like supplemental_version.
  return (verdict == Verdict::orq_version) == source_is_orq;
}

}  // namespace orq::orqblend

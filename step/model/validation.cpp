/*
 * Checks the blocks of instances against the schema's tables and reports what fails. The rows of
 * BlockChecks are first boiled down to one flat array of checked fields, and CheckBlockFields runs
 * an entity's stretch of it over the block's bytes. ValidationContext is the state the checks
 * share: instance, attribute, bound and redeclaring entity have to be in it before a check that
 * reports from it runs. Failed fields make the result false, while inverse cardinalities are
 * counted from the back-references and only reported.
 */
#include "step/model/validation.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "step/model/block_access.h"
#include "step/model/checked_fields.h"
#include "step/model/inverse_rules.h"

namespace ifc {

IfcAttributeContext ValidationContext;

// Stands in the context's descriptor for checks that bring no bounds or width of their own.
const IfcAggrBounds DefaultBoundRecord = {0, 0, nullptr, 0};

namespace field_walk {

// Takes the instance and attribute at fault from ValidationContext, so both must be set before the
// call.
void ReportWrongReference(const IfcInstance& referenced, int32_t entityIndex) {
  ValidationContext.ReportWrongReferenceType(EntityDescriptors[entityIndex].name, referenced.number);
}

namespace {

// A check with a record of its own puts it in place of the caller's and
// gives the caller's back afterwards.
template <class Check>
bool WithBound(const void* bound, Check check) {
  const void* callers = ValidationContext.descriptor;
  ValidationContext.descriptor = bound;
  const bool ok = check();
  ValidationContext.descriptor = callers;
  return ok;
}

}  // namespace

// The field must hold a value: the reference case dereferences the pointer without a test. Number
// and descriptor are set before the switch because the checks report from the context.
bool CheckPresentField(const unsigned char* field, const IfcBlockField& f) {
  ValidationContext.attributeNumber = f.number;
  ValidationContext.descriptor = &DefaultBoundRecord;
  switch (f.check) {
    case kCheckPresence:
      return true;
    case kCheckReference:
      return CheckReference(*ReferenceAt(field), f.entity);
    case kCheckSelect:
      return ValidateSelect(SelectBoxAt(field), ValidationContext, f.select());
    // These bounds stay in the context after the check, whereas the two fixed checks below put the
    // default record back.
    case kCheckAggregate:
      ValidationContext.descriptor = f.bounds;
      return FieldAs<IfcAnyAggr>(field).CheckBounds(ValidationContext);
    case kCheckFixedString:
      return WithBound(f.width, [&] {
        return FieldAs<IfcString>(field).CheckLength(*f.width, ValidationContext);
      });
    case kCheckFixedList:
      return WithBound(f.bounds, [&] { return FieldAs<IfcAnyAggr>(field).CheckBounds(ValidationContext); });
  }
  return true;
}

}  // namespace field_walk

namespace {

// Kind and check must agree for a step of its own; a fixed string or a fixed list, for example,
// ends as kGeneral. The test of derivedIn comes first, so such a field is general whatever its
// kind.
IfcFieldStep StepOf(const IfcBlockField& f) {
  if (f.derivedIn >= 0) return IfcFieldStep::kGeneral;
  if (f.kind == kFieldReference && f.check == kCheckReference) return IfcFieldStep::kReference;
  if (f.kind == kFieldAggregate && f.check == kCheckAggregate) return IfcFieldStep::kAggregate;
  if (f.kind == kFieldSelect && f.check == kCheckSelect) return IfcFieldStep::kSelect;
  if (f.check == kCheckPresence) return IfcFieldStep::kValue;
  return IfcFieldStep::kGeneral;
}

// The checked fields of every entity, made when the library's statics are,
// from the tables the schema fixes.
struct CheckedFields {
  std::vector<IfcCheckedField> fields;
  std::array<uint32_t, kEntityCount + 1> start{};

  CheckedFields() {
    for (int32_t e = 0; e < kEntityCount; ++e) {
      start[static_cast<size_t>(e)] = static_cast<uint32_t>(fields.size());
      const IfcBlockChecks& checks = BlockChecks[e];
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        const IfcBlockField& f = checks.fields[i];
        // An optional value that is only checked for presence cannot fail, so it gets no record.
        if (f.optional && f.check == kCheckPresence) continue;
        // The counts and the element check are placeholders that only the aggregate step fills in.
        // The last member points back to the table's row, which must therefore outlive this
        // record.
        IfcCheckedField checked{StepOf(f), f.optional, f.offset, f.number, IfcElementCheck::kNone, f.entity,
                                0, 0, nullptr, &f};
        if (checked.step == IfcFieldStep::kAggregate) SetAggregateBounds(checked, f.bounds);
        fields.push_back(checked);
      }
    }
    start[kEntityCount] = static_cast<uint32_t>(fields.size());
  }
};

// Built during static initialisation, so BlockChecks has to be ready by then, and a static
// initialiser elsewhere must not rely on this object yet.
const CheckedFields kChecked;

std::string Decimal(uint64_t value) { return std::string(UDecText(value).View()); }

// Zero takes the plural, as in "0 instances".
const char* Plural(uint64_t n) { return n == 1 ? "" : "s"; }

}  // namespace

// Turns a bounds record into the range of counts that need no size report, and the check for the
// elements. Bounds 2 to 3 give 2 and 3; kExact with lower 2 gives 2 and 2, whatever upper says;
// kNoCountCheck gives 0 to UINT32_MAX. Lower 3 with upper 1 gives a range that no count meets.
void SetAggregateBounds(IfcCheckedField& checked, const IfcAggrBounds* bounds) {
  // Without bounds, as CheckBounds takes none: any count, every element
  // checked, an unset one failing.
  static const IfcAggrBounds kNone{};
  const IfcAggrBounds& b = bounds ? *bounds : kNone;
  checked.countLow = 0;
  checked.countHigh = UINT32_MAX;
  if ((b.flags & IfcAggrBounds::kNoCountCheck) == 0) {
    checked.countLow = b.lower;
    if ((b.flags & IfcAggrBounds::kExact) != 0) {
      checked.countHigh = b.lower;
    } else if (b.upper != IfcAggrBounds::kOpen) {
      checked.countHigh = b.upper;
    }
  }
  const bool mayBeUnset = (b.flags & IfcAggrBounds::kMayBeUnset) != 0;
  checked.elementBound = b.element;
  // Elements go unchecked only if nothing could fail them: no bound for them, and unset allowed.
  // With a bound they are looked at even where unset ones pass.
  if (b.element == nullptr && mayBeUnset) {
    checked.elements = IfcElementCheck::kNone;
  } else {
    checked.elements = mayBeUnset ? IfcElementCheck::kUnsetPasses : IfcElementCheck::kUnsetFails;
  }
}

// The range is half open, and empty for an entity without checked fields. The index is not tested
// and must lie from 0 to kEntityCount - 1.
IfcCheckedRange CheckedFieldsOf(int32_t entityIndex) {
  const IfcCheckedField* const fields = kChecked.fields.data();
  const auto entity = static_cast<size_t>(entityIndex);
  return {fields + kChecked.start[entity], fields + kChecked.start[entity + 1]};
}

// An instance without a block of this entity gives false with no message.
bool CheckBlockFields(IfcInstance& instance, int32_t entityIndex) {
  const auto* block = static_cast<const unsigned char*>(BlockAddress(instance, entityIndex));
  if (block == nullptr) return false;
  return CheckBlockFieldsAt(instance, *instance.Layout(), entityIndex, block);
}

bool CheckBlockFieldsAt(IfcInstance& instance, const IfcLayout& layout, int32_t entityIndex,
                        const unsigned char* block) {
  if (BlockChecks[entityIndex].usesContext) EnterBlockContext(instance);
  const IfcCheckedRange checked = CheckedFieldsOf(entityIndex);
  return CheckFieldRun(instance, layout, checked.begin, checked.end, block);
}

namespace {

// The cardinalities of the keys, counted in one pass over the back-references
// and reported in the keys' order. Only these keys are counted, and only
// their counts are zeroed: zeroing the count of every key took longer than
// the counting.
void CheckInverseCounts(IfcInstance& instance, const int32_t* keys, size_t keyCount, const uint64_t* bits) {
  // Left uninitialised on purpose, so keys and bits must name the same keys: a bit without its key
  // would raise a count that was never zeroed, and a key without its bit would stay at 0.
  std::array<uint32_t, kInverseKeyCount> counts;
  for (size_t i = 0; i < keyCount; ++i) counts[static_cast<size_t>(keys[i])] = 0;
  for (const IfcBackReference node : instance.BackReferences()) {
    // The key first: a back-reference of a key that is not counted needs no
    // look at its referrer's record.
    const auto key = static_cast<uint32_t>(node.key);
    // The cast turns a negative key into a large number, which the range test drops before bits is
    // indexed. Key 70, for example, is bit 6 of word 1.
    if (key >= kInverseKeyCount || ((bits[key >> 6] >> (key & 63)) & 1) == 0) continue;
    const IfcInstance* referrer = node.referrer;
    // Deleted and internal referrers do not count; a back-reference with a null referrer does.
    if (referrer != nullptr && (referrer->flags & (kInstanceDeleted | kInstanceInternal)) != 0) continue;
    ++counts[key];
  }
  for (size_t i = 0; i < keyCount; ++i) {
    const int32_t key = keys[i];
    const IfcInverseRule& rule = InverseRules[key];
    const uint32_t n = counts[static_cast<size_t>(key)];
    if (rule.check == kInverseSingle) {
      if (n == 0) ReportInverseMissing(instance, key);
      if (n > 1) ReportInverseNotOne(instance, key, n);
      continue;
    }
    if (rule.check != kInverseBounded) continue;
    // The signs are settled before the casts to unsigned. A count equal to a bound passes: with 1
    // as the lower bound 0 is too few, and with 1 as the upper bound 2 is too many.
    if (rule.lower > 0 && n < static_cast<uint32_t>(rule.lower)) ReportInverseTooFew(instance, key, n);
    if (rule.upper != kInverseUnbounded && n > static_cast<uint32_t>(rule.upper)) {
      ReportInverseTooMany(instance, key, n);
    }
  }
}

}  // namespace

static_assert(kInverseKeyCount <= 128, "a key's bit lies in one of two words");

// The early return saves the pass over the back-references for an entity that has no inverse
// rules.
void CheckBlockInverses(IfcInstance& instance, int32_t entityIndex) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  if (checks.inverseCount == 0) return;
  uint64_t bits[2] = {0, 0};
  for (int32_t i = 0; i < checks.inverseCount; ++i) {
    const auto key = static_cast<uint32_t>(checks.inverseKeys[i]);
    bits[key >> 6] |= uint64_t{1} << (key & 63);
  }
  CheckInverseCounts(instance, checks.inverseKeys, static_cast<size_t>(checks.inverseCount), bits);
}

// Collects the keys of several entities so that CheckInverses can count them all in one pass.
// Reports follow the order of the calls; adding an entity twice would repeat its reports but not
// double its counts.
void IfcInverseKeys::Add(int32_t entityIndex) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  for (int32_t i = 0; i < checks.inverseCount; ++i) {
    const int32_t key = checks.inverseKeys[i];
    keys.push_back(key);
    bits[static_cast<uint32_t>(key) >> 6] |= uint64_t{1} << (static_cast<uint32_t>(key) & 63);
  }
}

void CheckInverses(IfcInstance& instance, const IfcInverseKeys& inverses) {
  CheckInverseCounts(instance, inverses.keys.data(), inverses.keys.size(), inverses.bits);
}

// The inverses are checked even when a field has failed, and they do not touch the result.
bool CheckBlock(IfcInstance& instance, int32_t entityIndex) {
  const bool ok = CheckBlockFields(instance, entityIndex);
  CheckBlockInverses(instance, entityIndex);
  return ok;
}

// For a value that a getter derived instead of one stored in the block. A null or deleted instance
// counts as missing. The instance passed in serves that report only; a wrong type is reported for
// the instance already in ValidationContext.
bool CheckDerivedReference(IfcInstance& instance, int32_t attributeNumber,
                           const char* redeclaringEntity, const IfcInstance* value,
                           int32_t entityIndex, bool optional) {
  if (!IsLiveInstance(value)) {
    if (optional) return true;
    ReportMissingValue(instance, attributeNumber, redeclaringEntity);
    return false;
  }
  ValidationContext.descriptor = &DefaultBoundRecord;
  ValidationContext.attributeNumber = attributeNumber;
  ValidationContext.redeclaringEntity = redeclaringEntity;
  const bool ok = field_walk::CheckReference(*value, entityIndex);
  // Taken out again, or later reports on stored attributes would name this redeclaration.
  ValidationContext.redeclaringEntity = nullptr;
  return ok;
}

bool CheckDerivedSelect(IfcInstance& instance, int32_t attributeNumber,
                        const char* redeclaringEntity, const IfcSelectBox* value,
                        const IfcSelectType& type, bool optional) {
  // Only a null box is missing here; a box whose content is unset goes on to ValidateSelect.
  if (value == nullptr) {
    if (optional) return true;
    ReportMissingValue(instance, attributeNumber, redeclaringEntity);
    return false;
  }
  ValidationContext.descriptor = &DefaultBoundRecord;
  ValidationContext.attributeNumber = attributeNumber;
  ValidationContext.redeclaringEntity = redeclaringEntity;
  const bool ok = ValidateSelect(value, ValidationContext, type);
  ValidationContext.redeclaringEntity = nullptr;
  return ok;
}

bool CheckDerivedPresence(IfcInstance& instance, int32_t attributeNumber,
                          const char* redeclaringEntity, bool present, bool optional) {
  if (present || optional) return true;
  ReportMissingValue(instance, attributeNumber, redeclaringEntity);
  return false;
}

bool ValidateComplex(IfcInstance& instance) {
  if (instance.Layout() == nullptr || instance.Layout()->blockCount == 0) {
    ReportEmpty(instance);
    return false;
  }
  bool ok = true;
  for (int32_t e = 0; e < kEntityCount; ++e) {
    // The validator stands before "&& ok" so that it runs after an earlier failure too; the other
    // way round, the first false would silence the blocks that follow.
    if (BlockValidators[e] != nullptr && instance.HasEntity(e)) ok = BlockValidators[e](instance) && ok;
  }
  return ok;
}

void ReportMissingValue(const IfcInstance& instance, int32_t attributeNumber,
                        const char* redeclaringEntity) {
  ReportAttributeError(IfcMsg::UnsetNotAllowed, instance.number, attributeNumber, redeclaringEntity,
                       IfcMessageText(IfcMsg::UnsetNotAllowed));
}

void ReportEmpty(const IfcInstance& instance) {
  // Attribute number 0 leaves the attribute out of the message, which then names the instance
  // alone.
  ReportAttributeError(IfcMsg::EmptyInstance, instance.number, 0, nullptr,
                       IfcMessageText(IfcMsg::EmptyInstance));
}

void ReportInverseNotOne(const IfcInstance& instance, int32_t key, uint32_t count) {
  const IfcInverseRule& r = InverseRules[key];
  // The arguments fill the message's gaps in order, so the holder's name is passed twice, as the
  // text needs it twice.
  IfcReport(IfcMsg::InverseNotOneCount,
            IfcMessageText(IfcMsg::InverseNotOneCount,
                           {r.holderName, r.referrerName, r.forward, r.inverse, r.holderName,
                            Decimal(instance.number), Decimal(count)}));
}

void ReportInverseMissing(const IfcInstance& instance, int32_t key) {
  const IfcInverseRule& r = InverseRules[key];
  IfcReport(IfcMsg::InverseNotReferenced,
            IfcMessageText(IfcMsg::InverseNotReferenced,
                           {r.holderName, r.referrerName, r.forward, r.inverse, r.holderName,
                            Decimal(instance.number), r.referrerName}));
}

void ReportInverseTooFew(const IfcInstance& instance, int32_t key, uint32_t count) {
  const IfcInverseRule& r = InverseRules[key];
  const auto lower = static_cast<uint32_t>(r.lower);
  // "only " goes in for a count above 0: with a lower bound of 2, one referrer reads "only 1
  // instance" and none reads "0 instances".
  IfcReport(IfcMsg::InverseTooFew,
            IfcMessageText(IfcMsg::InverseTooFew,
                           {r.holderName, Decimal(lower), Plural(lower), r.referrerName, r.forward,
                            r.inverse, r.holderName, Decimal(instance.number),
                            count == 0 ? "" : "only ", Decimal(count), Plural(count),
                            r.referrerName}));
}

void ReportInverseTooMany(const IfcInstance& instance, int32_t key, uint32_t count) {
  const IfcInverseRule& r = InverseRules[key];
  const auto upper = static_cast<uint32_t>(r.upper);
  // The limit and the count take their plurals separately, as in "at most 1 instance" and "by 2
  // instances".
  IfcReport(IfcMsg::InverseTooMany,
            IfcMessageText(IfcMsg::InverseTooMany,
                           {r.holderName, Decimal(upper), Plural(upper), r.referrerName, r.forward,
                            r.inverse, r.holderName, Decimal(instance.number), Decimal(count),
                            Plural(count), r.referrerName}));
}

}  // namespace ifc

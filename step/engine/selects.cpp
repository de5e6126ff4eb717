/*
 * Holds the value of a select, a choice between an instance reference and several typed members,
 * in a small box whose tag says which one is present. Tag 0 is a reference and tag n is the member
 * at place n - 1 of the select's description; that member's storage decides which part of the
 * box's value is live. Reading, writing, comparing, swapping and validating first settle the tag
 * and then hand the value to a switch over storage. Boxes are shared between holders by a count
 * and copied only when that count is full, so a shared box is replaced, not changed in place. The
 * last holder's release frees what the value owns and then the box.
 */
#include "step/engine/selects.h"

#include <cstring>
#include <new>
#include <string>

#include "step/engine/read_base.h"
#include "step/engine/swap_stream.h"
#include "step/engine/toolkit.h"
#include "step/engine/write_base.h"

namespace ifc {
namespace {

// Puts the value of a new box into the unset state of its member's storage; a null member means a
// reference, which starts null. The box's tag must already name the same member, since later code
// picks the live part of the value by the tag. The states chosen here are the ones IsValueUnset
// tests for, so the two switches must change together.
void ConstructValue(IfcSelectBox& box, const IfcSelectMember* m) {
  if (!m) {
    box.value.ref = nullptr;
    return;
  }
  switch (m->storage) {
    case IfcSelectStorage::Integer: box.value.word = IfcInt::kUnset; break;
    case IfcSelectStorage::Boolean:
    case IfcSelectStorage::Logical: box.value.word = -1; break;
    case IfcSelectStorage::Enumeration: box.value.word = 0; break;
    case IfcSelectStorage::Real: box.value.real = IfcReal::kUnset; break;
    case IfcSelectStorage::Number: box.value.number = IfcNumber(); break;
    case IfcSelectStorage::Text: box.value.text = nullptr; break;
    // The two aggregates live in raw bytes inside the value, so they are constructed in place
    // before anything may call Complex() or Compound(). ReleaseSelectOwned runs the matching
    // destructor.
    case IfcSelectStorage::ComplexNumber: new (box.value.aggregate) IfcComplexNumber(); break;
    case IfcSelectStorage::CompoundPlaneAngle: new (box.value.aggregate) IfcCompoundPlaneAngleMeasure(); break;
  }
}

// Tests for the state ConstructValue leaves behind. Zero is an ordinary integer but means unset
// for an enumeration, whose values count from 1, while booleans and logicals use -1 because 0 is
// one of their values.
bool IsValueUnset(const IfcSelectBox& box, const IfcSelectMember& m) {
  switch (m.storage) {
    case IfcSelectStorage::Integer: return box.value.word == IfcInt::kUnset;
    case IfcSelectStorage::Boolean:
    case IfcSelectStorage::Logical: return box.value.word == -1;
    case IfcSelectStorage::Enumeration: return box.value.word == 0;
    case IfcSelectStorage::Real: return box.value.real == IfcReal::kUnset;
    case IfcSelectStorage::Number: return !box.value.number.IsSet();
    case IfcSelectStorage::Text: return box.value.text == nullptr;
    case IfcSelectStorage::ComplexNumber: return !box.Complex().IsSet();
    case IfcSelectStorage::CompoundPlaneAngle: return !box.Compound().IsSet();
  }
  return true;
}

// Views a text member as a string value without taking a share of it.
class BorrowedText {
 public:
  explicit BorrowedText(char* buf) { s_.Adopt(buf); }
  // Detaching before the string member is destroyed keeps its destructor from releasing a buffer
  // that the box still owns.
  ~BorrowedText() { s_.Detach(); }
  BorrowedText(const BorrowedText&) = delete;
  BorrowedText& operator=(const BorrowedText&) = delete;
  IfcString& Get() { return s_; }

 private:
  IfcString s_;
};

// Writes the bare value; WriteSelect puts the keyword around it. The box must hold this member,
// because the storage alone decides which part of the value is read.
void WriteMemberValue(const IfcSelectBox& box, const IfcSelectMember& m, IfcWriteFileBase& w) {
  switch (m.storage) {
    case IfcSelectStorage::Integer: IfcInt(box.value.word).WriteStep(w); break;
    case IfcSelectStorage::Boolean: IfcBool(box.value.word).WriteStep(w); break;
    case IfcSelectStorage::Logical: IfcLogic(box.value.word).WriteStep(w); break;
    case IfcSelectStorage::Enumeration: {
      w.WriteSeparator();
      int32_t v = box.value.word;
      // Enumeration values count from 1 while the names are indexed from 0. With enumCount 3,
      // value 3 writes enumNames[2] between dots, and values 0 and 4 both write "$" instead of
      // indexing outside the names.
      if (v <= 0 || v > m.enumCount) {
        w.PutPlainChar('$');
      } else {
        w.PutPlainChar('.');
        w.PutPlain(m.enumNames[v - 1]);
        w.PutPlainChar('.');
      }
      break;
    }
    case IfcSelectStorage::Real: IfcReal(box.value.real).WriteStep(w); break;
    case IfcSelectStorage::Number: box.value.number.WriteStep(w); break;
    case IfcSelectStorage::Text: {
      BorrowedText t(box.value.text);
      t.Get().WriteStep(w);
      break;
    }
    case IfcSelectStorage::ComplexNumber: box.Complex().WriteStep(w); break;
    case IfcSelectStorage::CompoundPlaneAngle: box.Compound().WriteStep(w); break;
  }
}

// Fills a box already set up by ConstructValue. Each scalar is lifted into its value class, read
// there and put back, so whatever ReadStep leaves in it on a failed read is what the box keeps.
void ReadMemberValue(IfcSelectBox& box, const IfcSelectMember& m, const StepParam* p, IfcReadFileBase& r) {
  switch (m.storage) {
    case IfcSelectStorage::Integer: {
      IfcInt v(box.value.word);
      v.ReadStep(p, r);
      box.value.word = v.Value();
      break;
    }
    case IfcSelectStorage::Boolean: {
      IfcBool v(box.value.word);
      v.ReadStep(p, r);
      box.value.word = v.Value();
      break;
    }
    case IfcSelectStorage::Logical: {
      IfcLogic v(box.value.word);
      v.ReadStep(p, r);
      box.value.word = v.Value();
      break;
    }
    case IfcSelectStorage::Enumeration: {
      int32_t v = r.ReadEnumeration(p, m.enumNames, m.enumCount);
      // An answer of 0 means no name was matched, and the box keeps the value it had, which is
      // unset for a box fresh from NewSelectBox.
      if (v != 0) box.value.word = v;
      break;
    }
    case IfcSelectStorage::Real: {
      IfcReal v(box.value.real);
      v.ReadStep(p, r);
      box.value.real = v.Value();
      break;
    }
    case IfcSelectStorage::Number: box.value.number.ReadStep(p, r); break;
    case IfcSelectStorage::Text: {
      IfcString s;
      // Ownership of the buffer moves to the string for the read and returns with Detach. The read
      // may put another buffer in its place, so the box's pointer must be taken back from the
      // string and not assumed unchanged.
      s.Adopt(box.value.text);
      s.ReadStep(p, r);
      box.value.text = s.Detach();
      break;
    }
    case IfcSelectStorage::ComplexNumber: box.Complex().ReadStep(p, r); break;
    case IfcSelectStorage::CompoundPlaneAngle: box.Compound().ReadStep(p, r); break;
  }
}

// Both boxes must hold the member given; CompareSelects makes sure of it by comparing the tags
// first. The answer is three-valued: an enumeration or text that is unset on either side gives
// unknown, even when both are unset.
int CompareMemberValues(const IfcSelectBox& a, const IfcSelectBox& b, const IfcSelectMember& m) {
  switch (m.storage) {
    case IfcSelectStorage::Integer: return IfcInt::Compare(a.value.word, b.value.word);
    case IfcSelectStorage::Boolean: return IfcBool::Compare(a.value.word, b.value.word);
    case IfcSelectStorage::Logical: return IfcLogic::Compare(a.value.word, b.value.word);
    case IfcSelectStorage::Enumeration:
      if (a.value.word == 0 || b.value.word == 0) return kIfcUnknown;
      return a.value.word == b.value.word ? kIfcTrue : kIfcFalse;
    case IfcSelectStorage::Real: return IfcReal::Compare(a.value.real, b.value.real);
    case IfcSelectStorage::Number: return IfcNumber::Compare(a.value.number, b.value.number);
    case IfcSelectStorage::Text: {
      if (!a.value.text || !b.value.text) return kIfcUnknown;
      return std::string_view(CountedText(a.value.text)) == std::string_view(CountedText(b.value.text)) ? kIfcTrue
                                                                                                        : kIfcFalse;
    }
    case IfcSelectStorage::ComplexNumber: return a.Complex().Compare(b.Complex());
    case IfcSelectStorage::CompoundPlaneAngle: return a.Compound().Compare(b.Compound());
  }
  return kIfcFalse;
}

// The order and width of what is put here must match LoadMemberValue case by case, since the
// stream carries only the tag ahead of the value and nothing that describes its layout.
bool SaveMemberValue(const IfcSelectBox& box, const IfcSelectMember& m, IfcSwapStream& s) {
  switch (m.storage) {
    case IfcSelectStorage::Integer:
    case IfcSelectStorage::Boolean:
    case IfcSelectStorage::Logical:
    case IfcSelectStorage::Enumeration: return s.PutI32(box.value.word);
    case IfcSelectStorage::Real: return s.Put(&box.value.real, sizeof box.value.real);
    case IfcSelectStorage::Number: return box.value.number.SwapOut(s);
    case IfcSelectStorage::Text: {
      BorrowedText t(box.value.text);
      return t.Get().SwapOut(s);
    }
    case IfcSelectStorage::ComplexNumber: return box.Complex().SwapOut(s);
    case IfcSelectStorage::CompoundPlaneAngle: return box.Compound().SwapOut(s);
  }
  return false;
}

// Expects a box fresh from NewSelectBox: the aggregates must already be constructed, and a text
// pointer is overwritten without being released.
bool LoadMemberValue(IfcSelectBox& box, const IfcSelectMember& m, IfcSwapStream& s) {
  switch (m.storage) {
    case IfcSelectStorage::Integer:
    case IfcSelectStorage::Boolean:
    case IfcSelectStorage::Logical:
    case IfcSelectStorage::Enumeration: return s.GetI32(&box.value.word);
    case IfcSelectStorage::Real: return s.Get(&box.value.real, sizeof box.value.real);
    case IfcSelectStorage::Number: return box.value.number.SwapIn(s);
    case IfcSelectStorage::Text: {
      IfcString t;
      bool ok = t.SwapIn(s);
      // The buffer goes to the box even when the read failed, so that releasing the box frees
      // whatever was read.
      box.value.text = t.Detach();
      return ok;
    }
    case IfcSelectStorage::ComplexNumber: return box.Complex().SwapIn(s);
    case IfcSelectStorage::CompoundPlaneAngle: return box.Compound().SwapIn(s);
  }
  return false;
}

// The member whose keyword equals the parameter's.
const IfcSelectMember* FindMember(const IfcSelectType& type, std::string_view keyword, uint8_t* tag) {
  *tag = SelectTagOf(type, keyword);
  return *tag == 0 ? nullptr : &type.members[*tag - 1];
}

}  // namespace

// Answers the member's place counted from 1, or 0 when no keyword matches; a match on members[2]
// answers 3. A select's own tagOf must number its members the same way, because the answer is used
// as an index after subtracting 1. Keywords are compared exactly, letter case included.
uint8_t SelectTagOf(const IfcSelectType& type, std::string_view keyword) {
  if (type.tagOf) return type.tagOf(keyword);
  // A description without its own lookup: the members in order.
  for (int32_t i = 0; i < type.memberCount; ++i) {
    if (keyword == type.members[i].keyword) return static_cast<uint8_t>(i + 1);
  }
  return 0;
}

// Answers null both for tag 0, a reference, and for a tag past the last member. Callers that treat
// these differently look at the tag themselves.
const IfcSelectMember* SelectMember(const IfcSelectType& type, uint8_t tag) {
  if (tag == 0 || tag > type.memberCount) return nullptr;
  return &type.members[tag - 1];
}

// For a select of 3 members that takes no entities, tags 1 to 3 pass while 0 and 4 fail. Tag 0
// passes only where entities are allowed.
bool SelectHasTag(const IfcSelectType& type, uint8_t tag) {
  return tag == 0 ? type.allowsEntities : tag <= type.memberCount;
}

IfcSelectBox* NewSelectBox(const IfcSelectType& type, uint8_t tag) {
  if (!SelectHasTag(type, tag)) return nullptr;
  IfcSelectBox* box = SmallNew<IfcSelectBox>();
  box->tag = tag;
  ConstructValue(*box, SelectMember(type, tag));
  return box;
}

// Overwrites the target without releasing anything, so it must be a new box or one whose value was
// already released. The copy starts with a share of 0, as its one holder is the caller, whatever
// the count of the source.
void CopySelectBox(const IfcSelectBox& from, IfcSelectBox& to, const IfcSelectType& type) {
  to.tag = from.tag;
  to.share = 0;
  const IfcSelectMember* m = SelectMember(type, from.tag);
  if (!m) {
    // A tag that names no member keeps its number in the copy but gets a null value, as nothing
    // tells which part of the source is live.
    to.value.ref = from.tag == 0 ? from.value.ref : nullptr;
    return;
  }
  switch (m->storage) {
    case IfcSelectStorage::Text: to.value.text = ShareCountedString(from.value.text); break;
    case IfcSelectStorage::ComplexNumber: new (to.value.aggregate) IfcComplexNumber(from.Complex()); break;
    case IfcSelectStorage::CompoundPlaneAngle:
      new (to.value.aggregate) IfcCompoundPlaneAngleMeasure(from.Compound());
      break;
    // The remaining storages own nothing outside the box, so their bytes can be copied whole. A
    // new storage that owns memory needs its own case here and in ReleaseSelectOwned.
    default: std::memcpy(&to.value, &from.value, sizeof to.value); break;
  }
}

// Ends the life of what the value owns but leaves the box and its tag. After an aggregate is
// destroyed the value must be constructed again before any use, and a second call would destroy it
// twice.
void ReleaseSelectOwned(IfcSelectBox& box, const IfcSelectType& type) {
  const IfcSelectMember* m = SelectMember(type, box.tag);
  if (!m) return;
  switch (m->storage) {
    case IfcSelectStorage::Text:
      ReleaseCountedString(box.value.text);
      box.value.text = nullptr;
      break;
    case IfcSelectStorage::ComplexNumber: box.Complex().~IfcComplexNumber(); break;
    case IfcSelectStorage::CompoundPlaneAngle: box.Compound().~IfcCompoundPlaneAngleMeasure(); break;
    default: break;
  }
}

// The share counts holders beyond the first: 0 is one holder, 255 is 256 of them. The next request
// finds the count full and gets a separate copy with a share of 0, so callers must keep the
// pointer answered here and not the one they passed in.
IfcSelectBox* ShareSelect(IfcSelectBox* box, const IfcSelectType& type) {
  if (!box) return nullptr;
  if (box->share < 255) {
    ++box->share;
    return box;
  }
  IfcSelectBox* copy = SmallNew<IfcSelectBox>();
  CopySelectBox(*box, *copy, type);
  return copy;
}

// Gives up one holder's claim. With a share of 2 the count drops to 1 and the box lives on; with 0
// the caller was the last holder, and the owned value goes before the memory that contains it. The
// caller's pointer is cleared in both cases.
void ReleaseSharedSelect(IfcSelectBox*& box, const IfcSelectType& type) {
  if (!box) return;
  if (box->share != 0) {
    --box->share;
  } else {
    ReleaseSelectOwned(*box, type);
    SmallDelete(box);
  }
  box = nullptr;
}

// Answers null for a null instance, so an absent reference is an absent box, and also where the
// select takes no entities.
IfcSelectBox* NewReferenceBox(IfcInstance* instance, const IfcSelectType& type) {
  if (!instance) return nullptr;
  IfcSelectBox* box = NewSelectBox(type, 0);
  if (box) box->value.ref = instance;
  return box;
}

// Makes a box from a value class object passed without its type. The value must point to the class
// that belongs to the storage, and the member must have that same storage, or the casts below
// would read the wrong type; a mismatch answers null. The value is not set up by ConstructValue
// first, so each case has to initialise it fully.
IfcSelectBox* NewMemberBox(const IfcSelectType& type, uint8_t tag, IfcSelectStorage storage, const void* value) {
  const IfcSelectMember* m = SelectMember(type, tag);
  if (!m || m->storage != storage) return nullptr;
  IfcSelectBox* box = SmallNew<IfcSelectBox>();
  box->tag = tag;
  switch (storage) {
    case IfcSelectStorage::Integer: box->value.word = static_cast<const IfcInt*>(value)->Value(); break;
    case IfcSelectStorage::Boolean: box->value.word = static_cast<const IfcBool*>(value)->Value(); break;
    case IfcSelectStorage::Logical: box->value.word = static_cast<const IfcLogic*>(value)->Value(); break;
    case IfcSelectStorage::Enumeration: {
      const int32_t word = *static_cast<const int32_t*>(value);
      // Zero stays unset and numbers outside the member's names become unset: with enumCount 4, 4
      // is kept while 5 and -1 turn into 0.
      box->value.word = word >= 0 && word <= m->enumCount ? word : 0;
      break;
    }
    case IfcSelectStorage::Real: box->value.real = static_cast<const IfcReal*>(value)->Value(); break;
    case IfcSelectStorage::Number: box->value.number = *static_cast<const IfcNumber*>(value); break;
    case IfcSelectStorage::Text:
      // Takes a share of the caller's text buffer, which ReleaseSelectOwned gives back.
      box->value.text = ShareCountedString(static_cast<const IfcString*>(value)->Buffer());
      break;
    case IfcSelectStorage::ComplexNumber:
      new (box->value.aggregate) IfcComplexNumber(*static_cast<const IfcComplexNumber*>(value));
      break;
    case IfcSelectStorage::CompoundPlaneAngle:
      new (box->value.aggregate) IfcCompoundPlaneAngleMeasure(*static_cast<const IfcCompoundPlaneAngleMeasure*>(value));
      break;
  }
  return box;
}

// Looks only at the tag and the reference. A member box with an unset value still counts as
// written, because WriteSelect opens a typed parameter for it whatever the value is.
bool SelectWrittenUnset(const IfcSelectBox* box, const IfcSelectType& type) {
  if (!box || !SelectHasTag(type, box->tag)) return true;
  return box->tag == 0 && !IsWrittenInstance(box->value.ref);
}

void WriteSelect(const IfcSelectBox* box, IfcWriteFileBase& writer, const IfcSelectType& type) {
  if (!box || !SelectHasTag(type, box->tag)) {
    writer.WriteSeparator();
    writer.PutPlainChar('$');
    return;
  }
  if (box->tag == 0) {
    detail::WriteReference(box->value.ref, writer);
    return;
  }
  // The tag is known to be valid and not 0 by now, so the member cannot be null.
  const IfcSelectMember* m = SelectMember(type, box->tag);
  writer.BeginTypedParameter(m->keyword);
  WriteMemberValue(*box, *m, writer);
  writer.EndTypedParameter();
}

// Replaces the field only when the parameter is of a kind this select takes. An unset parameter
// and each reported mismatch return with the old box still in place. The new value is built in a
// box of its own because the old one may be shared, and writing into it would change the value for
// its other holders.
void ReadSelect(IfcSelectBox*& field, const StepParam* param, IfcReadFileBase& reader, const IfcSelectType& type) {
  bool typedOnly = !type.allowsEntities;
  bool entityOnly = type.memberCount == 0;
  switch (param->Kind()) {
    case StepParamKind::Unset:
      return;
    case StepParamKind::Reference: {
      if (typedOnly) {
        reader.ReportExpectedTyped(param);
        return;
      }
      // Entities are allowed at this point, so tag 0 is valid and the box is not null.
      IfcSelectBox* box = NewSelectBox(type, 0);
      box->value.ref = reader.ReferenceInstance(param->Reference());
      ReleaseSharedSelect(field, type);
      field = box;
      return;
    }
    case StepParamKind::Typed: {
      if (entityOnly) {
        reader.ReportExpectedReference(param);
        return;
      }
      uint8_t tag = 0;
      // A user-defined keyword is not looked up at all, so it cannot match a member by its text;
      // it is reported under its own message code.
      const IfcSelectMember* m = param->UserDefined() ? nullptr : FindMember(type, param->KeywordText(), &tag);
      if (!m) {
        IfcMsg code = param->UserDefined() ? IfcMsg::SelectUserDefined : IfcMsg::SelectWrongType;
        reader.ReportUnexpected(code, param, type.expectation);
        return;
      }
      IfcSelectBox* box = NewSelectBox(type, tag);
      // The keyword has chosen the member, and the value itself is the inner parameter. A value
      // that fails to read still replaces the field, as a box with the right tag.
      ReadMemberValue(*box, *m, param->Inner(), reader);
      ReleaseSharedSelect(field, type);
      field = box;
      return;
    }
    default:
      // The message names what the select would have accepted: references only, typed values only,
      // or both.
      if (entityOnly) {
        reader.ReportExpectedReference(param);
      } else if (typedOnly) {
        reader.ReportExpectedTyped(param);
      } else {
        reader.ReportExpectedReferenceOrTyped(param);
      }
  }
}

// Boxes with different tags are unequal even if their values look alike, since the same number
// under two keywords is two different values. A missing box on either side gives unknown, and so
// do two equal tags that name no member.
int CompareSelects(const IfcSelectBox* a, const IfcSelectBox* b, const IfcSelectType& type) {
  if (!a || !b) return kIfcUnknown;
  if (a->tag != b->tag) return kIfcFalse;
  if (a->tag == 0) return detail::CompareReferences(a->value.ref, b->value.ref);
  const IfcSelectMember* m = SelectMember(type, a->tag);
  return m ? CompareMemberValues(*a, *b, *m) : kIfcUnknown;
}

// A shared box is counted in full for each holder that asks, and a referenced instance adds
// nothing beyond the box itself.
size_t SelectMemorySize(const IfcSelectBox* box, const IfcSelectType& type) {
  if (!box) return 0;
  size_t size = sizeof(IfcSelectBox);
  const IfcSelectMember* m = SelectMember(type, box->tag);
  if (!m) return size;
  switch (m->storage) {
    case IfcSelectStorage::Text:
      if (box->value.text) size += CountedLength(box->value.text) + 2;
      break;
    case IfcSelectStorage::ComplexNumber: size += box->Complex().MemorySize(); break;
    case IfcSelectStorage::CompoundPlaneAngle: size += box->Compound().MemorySize(); break;
    default: break;
  }
  return size;
}

bool SwapOutSelect(const IfcSelectBox* box, IfcSwapStream& stream, const IfcSelectType& type) {
  // One byte of tag comes first and the value follows. 255 stands for no box at all, which keeps
  // it apart from tag 0, a box with a reference that may be null; no member may therefore have the
  // tag 255.
  uint8_t tag = box ? box->tag : 255;
  // A box whose tag names no member of its select holds no value the reader
  // could tell from a damaged record; it is refused like a failed write, and
  // the body stays in memory.
  const IfcSelectMember* m = box ? SelectMember(type, box->tag) : nullptr;
  if (box && !m && !(box->tag == 0 && type.allowsEntities)) return false;
  if (!stream.Put(&tag, 1)) return false;
  if (!box) return true;
  if (box->tag == 0) return detail::SaveReference(box->value.ref, stream);
  return SaveMemberValue(*box, *m, stream);
}

bool SwapInSelect(IfcSelectBox*& field, IfcSwapStream& stream, const IfcSelectType& type) {
  uint8_t tag = 255;
  if (!stream.Get(&tag, 1)) return false;
  // No box was saved: nothing follows the tag, and the field is left as it is.
  if (tag == 255) return true;
  // A tag outside the select comes only from a damaged record: what follows
  // it cannot be told apart, so the record is refused before it misleads
  // the reads after it.
  const IfcSelectMember* m = SelectMember(type, tag);
  if (!m && !(tag == 0 && type.allowsEntities)) return false;
  IfcSelectBox* box = NewSelectBox(type, tag);
  if (!box) return false;
  const bool ok = tag == 0 ? detail::LoadReference(box->value.ref, stream) : LoadMemberValue(*box, *m, stream);
  // The new box takes the field even when its value failed to load, so it has an owner that will
  // release it; the caller learns of the failure from the answer.
  ReleaseSharedSelect(field, type);
  field = box;
  return ok;
}

// A missing box passes here, so whether the attribute may be absent is not decided by this check.
// A reference must be live and of at least one of the select's entities, and a typed value must be
// set; the two aggregates must also have the right number of elements.
bool ValidateSelect(const IfcSelectBox* box, const IfcAttributeContext& context, const IfcSelectType& type) {
  if (!box) return true;
  if (box->tag == 0) {
    const IfcInstance* inst = box->value.ref;
    bool found = false;
    if (IsLiveInstance(inst)) {
      for (int32_t i = 0; i < type.entityMemberCount && !found; ++i) found = inst->HasEntity(type.entityMembers[i]);
    }
    if (found) return true;
    // The instance's number is read only when the instance is live; otherwise the report carries
    // 0.
    context.ReportWrongReferenceType(type.entityMemberNames ? type.entityMemberNames : type.name,
                                     IsLiveInstance(inst) ? inst->number : 0);
    return false;
  }
  const IfcSelectMember* m = SelectMember(type, box->tag);
  // A tag of no member is written "$": the value is as good as unset.
  if (!m || IsValueUnset(*box, *m)) {
    context.ReportUnsetTypedParameter();
    return false;
  }
  if (m->storage == IfcSelectStorage::ComplexNumber) return CheckBoundsList2(box->Complex(), context);
  if (m->storage == IfcSelectStorage::CompoundPlaneAngle) return CheckBoundsList3(box->Compound(), context);
  return true;
}

namespace {

// The context with its own bound in force, for the length of one check.
template <class Check>
bool WithBound(const IfcAttributeContext& context, const void* bound, Check check) {
  IfcAttributeContext c = context;
  c.descriptor = bound;
  return check(c);
}

}  // namespace

bool CheckBoundsList2(const IfcAnyAggr& aggregate, const IfcAttributeContext& context) {
  static constexpr IfcAggrBounds kBounds{2, 2, nullptr, IfcAggrBounds::kExact};
  return WithBound(context, &kBounds, [&](const IfcAttributeContext& c) { return aggregate.CheckBounds(c); });
}

bool CheckBoundsList3(const IfcAnyAggr& aggregate, const IfcAttributeContext& context) {
  static constexpr IfcAggrBounds kBounds{3, 3, nullptr, 0};
  return WithBound(context, &kBounds, [&](const IfcAttributeContext& c) { return aggregate.CheckBounds(c); });
}

// The width reaches CheckLength both as an argument and as the context's descriptor, so the two
// must be the same object.
bool CheckFixedString22(const IfcString& text, const IfcAttributeContext& context) {
  static constexpr IfcStringWidth kWidth{22, IfcStringWidth::kFixed};
  return WithBound(context, &kWidth, [&](const IfcAttributeContext& c) { return text.CheckLength(kWidth, c); });
}

}  // namespace ifc

/*
 * Builds the text of a STEP file in memory from the entity tables. The Builder constructor first
 * hands out instance numbers and picks a target record for each entity type, so a record can refer
 * to one that stands later in the file. Build then writes the header and calls Entity for each
 * concrete type, which goes down the supertype chain and sends the fields that need a value
 * through Attribute to the writer for their kind. Those writers append to one shared string and
 * draw samples through running counters, so the same tables give the same text.
 */
#include "tools/p21gen/every_entity.h"

#include <array>
#include <map>
#include <string_view>

#include "step/readers/readers.h"

namespace p21gen {
namespace {

using ifc::IfcAggrBounds;
using ifc::IfcBlockField;
using ifc::IfcSelectStorage;
using ifc::IfcSelectType;
using ifc::IfcStringWidth;

constexpr std::string_view kGuidAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
// Values that test the number texts: signs, exponents, a fraction that has
// no exact double.
constexpr std::array<const char*, 7> kReals = {"0.", "1.5", "-2.25", "100000.", "0.1", "1.E-300", "-1.E+300"};
constexpr std::array<const char*, 5> kIntegers = {"0", "1", "-7", "2147483646", "-2147483646"};
// A quote and a backslash, as the writer escapes them.
constexpr std::array<const char*, 3> kTexts = {"'it''s'", "'a\\\\b'", "''"};

// The tables mark an abstract type by a non-null list of subtypes. Such a type gets neither a
// number nor a record.
bool IsAbstract(int32_t e) { return ifc::EntityDescriptors[e].abstractSubtypes != nullptr; }

// Climbs from entity through the first supertype of each descriptor. An entity counts as its own
// ancestor, which lets a concrete type be found as the target of references to itself.
bool InChain(int32_t entity, int32_t ancestor) {
  for (const ifc::IfcEntityDescriptor* d = &ifc::EntityDescriptors[entity]; d;
       d = d->supertypes ? d->supertypes[0] : nullptr) {
    if (d->index == ancestor) return true;
  }
  return false;
}

class Builder {
 public:
  // Numbers must all be known before the first record is written, because Reference looks them up
  // for types whose records may come later.
  Builder() {
    for (int32_t e = 0; e < ifc::kUserDefinedEntity; ++e) {
      // Counting starts at 1, so 0 stays free to mean "no record" in both tables. With types 0 and
      // 2 concrete and 1 abstract, they get #1, #0 and #2 in number_.
      if (!IsAbstract(e)) number_[static_cast<size_t>(e)] = ++records_;
    }
    // The record a reference to each entity type names: the type's own, or
    // that of its first subtype that can be instantiated.
    for (int32_t e = 0; e < ifc::kUserDefinedEntity; ++e) {
      // The search ends at the first hit, since target_ is then no longer 0. The lowest index
      // whose chain holds e wins, so a subtype listed before e would be taken ahead of e itself;
      // either one satisfies the reference.
      for (int32_t c = 0; c < ifc::kUserDefinedEntity && target_[static_cast<size_t>(e)] == 0; ++c) {
        if (!IsAbstract(c) && InChain(c, e)) target_[static_cast<size_t>(e)] = number_[static_cast<size_t>(c)];
      }
    }
  }

  EveryEntityFile Build() {
    out_ = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [every entity]'),'2;1');\n"
           "FILE_NAME('every_entity.ifc','2004-01-31T12:00:00',('p21gen'),('planora'),'p21gen','p21gen','');\n"
           "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n";
    for (int32_t e = 0; e < ifc::kUserDefinedEntity; ++e) {
      if (!IsAbstract(e)) Entity(e);
    }
    out_ += "ENDSEC;\nEND-ISO-10303-21;\n";
    return {out_, records_};
  }

 private:
  void Entity(int32_t e) {
    // The supertype chain, root first.
    std::array<int32_t, 16> chain{};
    // The walk starts at the entity itself, so the array holds the leaf first and the loop below
    // reads it backwards to write inherited attributes before own ones. A chain deeper than 16
    // would lose its root end.
    size_t depth = 0;
    for (const ifc::IfcEntityDescriptor* d = &ifc::EntityDescriptors[e]; d && depth < chain.size();
         d = d->supertypes ? d->supertypes[0] : nullptr) {
      chain[depth++] = d->index;
    }
    out_ += "#" + std::to_string(number_[static_cast<size_t>(e)]) + "=" + ifc::EntityDescriptors[e].name + "(";
    bool first = true;
    while (depth > 0) {
      const int32_t b = chain[--depth];
      const ifc::IfcBlockChecks& checks = ifc::BlockChecks[b];
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        if (!first) out_ += ",";
        first = false;
        const IfcBlockField& f = checks.fields[i];
        // The star is written only in records of the deriving type or its subtypes. Records of the
        // declaring type and of other branches still carry a value for the same field.
        if (f.derivedIn >= 0 && InChain(e, f.derivedIn)) {
          // Parity alternates set and unset: entity 10 with field number 3 gives 13 and is left
          // out, while entity 11 gives 14 and gets a value. An inherited optional attribute thus
          // differs between neighbouring types.
          out_ += "*";
        } else if (f.optional && f.derivedIn < 0 && (e + f.number) % 2 == 1) {
          // What a subtype derives from a stored value is checked like a
          // mandatory attribute, so optional values that are derived from
          // are always set.
          out_ += "$";
        } else {
          Attribute(b, i, f);
        }
      }
    }
    out_ += ");\n";
  }

  // Aggregates, enumerations and strings need the field's own tables, such as bounds, names and
  // width, so they branch off here; the other kinds need only what Value is given.
  void Attribute(int32_t entity, int32_t field, const IfcBlockField& f) {
    switch (f.kind) {
      case ifc::kFieldAggregate: Aggregate(entity, field, f); return;
      case ifc::kFieldEnumeration: Enumeration(ifc::FieldEnumeration(entity, field)); return;
      case ifc::kFieldString: Text(f.width); return;
      default: Value(f.kind, f.entity, f.select);
    }
  }

  void Aggregate(int32_t entity, int32_t field, const IfcBlockField& f) {
    const IfcAggrBounds* bounds = f.bounds;
    const uint32_t lower = bounds ? bounds->lower : 0;
    const uint32_t upper = bounds ? bounds->upper : IfcAggrBounds::kOpen;
    // Two elements unless the lower bound asks for more: bounds 4 to open give 4, and bounds 0 to
    // 1 start at 2 and are cut to 1 below.
    uint32_t count = lower > 2 ? lower : 2;
    // A list of a value select holds every member of the select once.
    if (f.element == ifc::kFieldSelect && f.select) {
      const IfcSelectType& type = f.select();
      // Select moves one choice on with each call, so a run as long as the number of choices meets
      // each of them once, wherever its turn stands at the start.
      count = static_cast<uint32_t>(type.memberCount + (type.allowsEntities ? 1 : 0));
    }
    // Only a lower bound of 0 permits an empty list, and then about one in three is empty: entity
    // 7 with field number 2 gives 9, so its list is "()".
    if (lower == 0 && (entity + f.number) % 3 == 0) count = 0;
    if (count > upper) count = upper;
    out_ += "(";
    for (uint32_t i = 0; i < count; ++i) {
      if (i) out_ += ",";
      switch (f.element) {
        case ifc::kFieldEnumeration: Enumeration(ifc::FieldEnumeration(entity, field)); break;
        case ifc::kFieldString:
          Text(bounds ? static_cast<const IfcStringWidth*>(bounds->element) : nullptr);
          break;
        default: Value(f.element, f.entity, f.select);
      }
    }
    out_ += ")";
  }

  // Serves both single attributes and list elements. The select function is called only for the
  // select kind, so it may be null for the others. All sample tables share next_, so a value
  // depends on how many were drawn before: at 8 an integer is kIntegers[3] and a real is
  // kReals[1].
  void Value(ifc::IfcFieldKind kind, int32_t entity, const IfcSelectType& (*select)()) {
    switch (kind) {
      case ifc::kFieldInteger: out_ += kIntegers[next_++ % kIntegers.size()]; return;
      case ifc::kFieldReal:
      case ifc::kFieldNumber: out_ += kReals[next_++ % kReals.size()]; return;
      case ifc::kFieldBoolean: out_ += next_++ % 2 ? ".T." : ".F."; return;
      case ifc::kFieldLogical: out_ += std::array<const char*, 3>{".T.", ".F.", ".U."}[next_++ % 3]; return;
      case ifc::kFieldReference: Reference(entity); return;
      case ifc::kFieldSelect: Select(select()); return;
      case ifc::kFieldString: Text(nullptr); return;
      default: out_ += "$"; return;
    }
  }

  // Takes the number from target_, not number_, so a declared type that is abstract still leads to
  // a concrete record.
  void Reference(int32_t entity) { out_ += "#" + std::to_string(target_[static_cast<size_t>(entity)]); }

  void Text(const IfcStringWidth* width) {
    if (width && (width->flags & IfcStringWidth::kFixed) != 0) {
      out_ += "'";
      // Steps of 7 share no factor with the 64 characters, so none repeats within a text of up to
      // 64. From next_ 0 the text begins "07E", and the next one starts a character later.
      for (uint32_t i = 0; i < width->width; ++i) out_ += kGuidAlphabet[(next_ + i * 7) % kGuidAlphabet.size()];
      out_ += "'";
      ++next_;
      return;
    }
    if (width && (width->flags & IfcStringWidth::kNoWidth) == 0) {
      // A limited width gets two characters, or the empty text where two would not fit. This path
      // leaves next_ as it is.
      out_ += width->width >= 2 ? "'0A'" : "''";
      return;
    }
    out_ += kTexts[next_++ % kTexts.size()];
  }

  void Enumeration(const ifc::IfcEnumCodec* codec) {
    if (codec) Enumeration(codec->names, codec->count);
  }
  // The values of one enumeration type in turn, first to last.
  void Enumeration(const char* const* names, int32_t count) {
    // The turn is keyed by the address of the name table, so fields that use the same table
    // continue one sequence.
    uint32_t& turn = enumTurns_[names];
    out_ += ".";
    out_ += names[turn++ % static_cast<uint32_t>(count)];
    out_ += ".";
  }

  // Each select type turns through its members, entity members first, so
  // that the file holds every one of them.
  void Select(const IfcSelectType& type) {
    uint32_t& turn = selectTurns_[type.name];
    const uint32_t choices = static_cast<uint32_t>(type.memberCount + (type.allowsEntities ? 1 : 0));
    const uint32_t choice = turn++ % choices;
    if (type.allowsEntities && choice == 0) {
      // turn is already one ahead here. With 4 choices, calls 0, 4 and 8 reach this line with turn
      // 1, 5 and 9, giving entity members 0, 1 and 2, so each full round of the choices moves to
      // the next entity type.
      const int32_t member = type.entityMembers[(turn / choices) % static_cast<uint32_t>(type.entityMemberCount)];
      Reference(member);
      return;
    }
    // When entities are allowed they take choice 0, which shifts the value members up by one.
    const ifc::IfcSelectMember& m = type.members[choice - (type.allowsEntities ? 1 : 0)];
    out_ += m.keyword;
    out_ += "(";
    switch (m.storage) {
      case IfcSelectStorage::Integer: out_ += kIntegers[next_++ % kIntegers.size()]; break;
      case IfcSelectStorage::Boolean: out_ += ".T."; break;
      case IfcSelectStorage::Logical: out_ += ".U."; break;
      case IfcSelectStorage::Enumeration:
        Enumeration(m.enumNames, m.enumCount);
        break;
      case IfcSelectStorage::Real:
      case IfcSelectStorage::Number: out_ += kReals[next_++ % kReals.size()]; break;
      case IfcSelectStorage::Text: out_ += kTexts[next_++ % kTexts.size()]; break;
      case IfcSelectStorage::ComplexNumber: out_ += "(1.,-2.5)"; break;
      case IfcSelectStorage::CompoundPlaneAngle: out_ += "(52,31,7)"; break;
    }
    out_ += ")";
  }

  std::array<int32_t, ifc::kUserDefinedEntity> number_{};
  std::array<int32_t, ifc::kUserDefinedEntity> target_{};
  // The keys are views of the names in the select tables, which must outlive the Builder.
  std::map<std::string_view, uint32_t> selectTurns_;
  std::map<const char* const*, uint32_t> enumTurns_;
  int32_t records_ = 0;
  uint32_t next_ = 0;
  std::string out_;
};

}  // namespace

EveryEntityFile EveryEntity() { return Builder().Build(); }

}  // namespace p21gen

/*
 * Turns the parsed declarations into the SchemaModel that the emitters read: names become indices,
 * types are resolved to value kinds, and block layouts, validator data and routine signatures are
 * worked out. BuildSchemaModel runs a Builder whose passes share model_ and a few upper-case name
 * maps, and a pass may rely on what the earlier ones stored. Entities are referred to by their
 * index in the sorted name order, which is fixed first and does not change afterwards. The first
 * fault is thrown as a ModelFailure and returned as the error. KeywordHash, BuildLayout and
 * LayOutBlock hold no state and stand outside the Builder.
 */
#include "schema_model.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <set>
#include <utility>

namespace exprgen {
namespace {

// Leaves the Builder by exception alone; BuildSchemaModel catches it and turns it into a
// ModelError.
struct ModelFailure {
  SourcePos pos;
  std::string message;
};

[[noreturn]] void Fail(SourcePos pos, std::string message) {
  throw ModelFailure{pos, std::move(message)};
}

// Names are compared in upper case throughout, since EXPRESS ignores case. The cast to unsigned
// char is needed because toupper is undefined for negative char values.
std::string ToUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Generated identifiers cannot begin a name part with a digit after the
// prefix in the form the toolkit spells them: "Ifc2DCompositeCurve" becomes
// "IfcD2CompositeCurve", the letter that follows the digits moved in front.
std::string IdentifierFor(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "Ifc") != 0 ||
      std::isdigit(static_cast<unsigned char>(name[3])) == 0) {
    return name;
  }
  // Finds the first character behind the digits. A name that has nothing behind them is returned
  // unchanged, as there is no letter to move.
  std::size_t end = 3;
  while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) != 0) ++end;
  if (end == name.size()) return name;
  return name.substr(0, 3) + name[end] + name.substr(3, end - 3) + name.substr(end + 1);
}

// Rounds up to a multiple of alignment: Align(13, 8) is 20 / 8 * 8 = 16, and Align(16, 8) stays
// 16. Meant for values from 0 up and an alignment above 0.
int Align(int value, int alignment) { return (value + alignment - 1) / alignment * alignment; }

struct KindWidth {
  int size;
  int align;
};

// Size and alignment of one attribute's field in a block. Strings, binaries, entity references and
// selects take one pointer, so their width depends on the model, while numbers and enumerations
// are the same on both.
KindWidth WidthOf(const ResolvedType& type, const WidthModel& model) {
  switch (type.kind) {
    case ValueKind::Integer:
    case ValueKind::Boolean:
    case ValueKind::Logical:
    case ValueKind::Enumeration:
      return {4, 4};
    case ValueKind::Real:
      return {8, 8};
    case ValueKind::Number:
      return {16, 8};
    case ValueKind::String:
    case ValueKind::Binary:
    case ValueKind::Entity:
    case ValueKind::Select:
      return {model.pointer, model.pointer};
    case ValueKind::Aggregate:
      return {model.aggregateSize, model.aggregateAlign};
  }
  return {4, 4};
}

// Made for one Build call, which moves the model out. It keeps a reference to the schema and
// pointers into it, so the schema must outlive the Builder.
class Builder {
 public:
  explicit Builder(const SchemaDecl& schema) : schema_(schema) {}

  // The order of the passes matters. Names must be indexed before any type is resolved, attributes
  // must exist before they are numbered, and chains are needed for redeclarations, inverses and
  // layouts. Validators look at the inverses, the routine descriptions read layouts and validator
  // flags, and the swap grouping compares the forms described just before it.
  SchemaModel Build() {
    model_.schemaName = schema_.name;
    IndexDeclarations();
    ResolveDefinedTypes();
    BuildEntities();
    BuildSelects();
    ResolveAttributes();
    MarkValueClasses();
    BuildHierarchy();
    ResolveRedeclarations();
    SizeRedeclaredBy();
    ResolveInverses();
    LayOutBlocks();
    DecideValidators();
    DescribeRoutines();
    GroupSwapRoutines();
    return std::move(model_);
  }

 private:
  void IndexDeclarations() {
    // Types and entities share one name space, so a type and an entity that differ in case alone
    // collide as well.
    std::map<std::string, SourcePos> seen;
    auto claim = [&](const std::string& name, SourcePos pos) {
      const std::string upper = ToUpper(name);
      if (const auto it = seen.find(upper); it != seen.end()) {
        Fail(pos, "\"" + name + "\" is declared twice (first at line " +
                      std::to_string(it->second.line) + ")");
      }
      seen.emplace(upper, pos);
    };
    std::vector<std::pair<SourcePos, std::string>> declared;
    for (const TypeDecl& type : schema_.types) {
      declared.emplace_back(type.pos, type.name);
      typeByUpper_.emplace(ToUpper(type.name), &type);
    }
    for (const EntityDecl& entity : schema_.entities) declared.emplace_back(entity.pos, entity.name);
    // Names are claimed in source order, so of two equal names the later one is reported and the
    // earlier one is quoted as the first, even when one is a type and the other an entity.
    std::sort(declared.begin(), declared.end(), [](const auto& a, const auto& b) {
      return a.first.line != b.first.line ? a.first.line < b.first.line
                                           : a.first.column < b.first.column;
    });
    for (const auto& [pos, name] : declared) claim(name, pos);
    std::vector<const EntityDecl*> order;
    for (const EntityDecl& entity : schema_.entities) order.push_back(&entity);
    // Entity indices follow the byte order of the upper-case names, so that
    // digits come first and a name precedes every longer name it begins.
    std::sort(order.begin(), order.end(), [](const EntityDecl* a, const EntityDecl* b) {
      return ToUpper(a->name) < ToUpper(b->name);
    });
    for (const EntityDecl* decl : order) {
      // The index is the position in entityDecls_. BuildEntities walks the same vector, so one
      // index fits both it and model_.entities.
      const int index = static_cast<int>(entityDecls_.size());
      entityDecls_.push_back(decl);
      model_.entityByUpperName.emplace(ToUpper(decl->name), index);
    }
    int enumIndex = 0;
    int selectIndex = 0;
    for (const TypeDecl& type : schema_.types) {
      if (type.underlying.form == TypeForm::Enumeration) {
        // The index counts enumerations alone and matches the push into model_.enumerations on the
        // next line. Select indices are counted in the same way, and BuildSelects fills
        // model_.selects in the same declaration order.
        enumByUpper_.emplace(ToUpper(type.name), enumIndex++);
        model_.enumerations.push_back(EnumerationInfo{type.name, type.underlying.items});
      } else if (type.underlying.form == TypeForm::Select) {
        selectByUpper_.emplace(ToUpper(type.name), selectIndex++);
      }
    }
  }

  // Answers the entity index, or -1 when no entity has that name; callers use -1 to go on with
  // defined types or to report the name.
  int FindEntity(const std::string& name) const {
    const auto it = model_.entityByUpperName.find(ToUpper(name));
    return it == model_.entityByUpperName.end() ? -1 : it->second;
  }

  // Follows names and aggregate elements until a concrete kind is reached. The width of a REAL
  // does not enter the result.
  ResolvedType Resolve(const TypeExpr& type, int depth = 0) {
    // The depth grows by one per aggregate level and per defined type. "A = B; B = A;" therefore
    // ends here at depth 65 instead of recursing without end.
    if (depth > 64) Fail(type.pos, "defined types refer to each other in a cycle");
    ResolvedType resolved;
    switch (type.form) {
      case TypeForm::Integer:
        resolved.kind = ValueKind::Integer;
        return resolved;
      case TypeForm::Real:
        resolved.kind = ValueKind::Real;
        return resolved;
      case TypeForm::Number:
        resolved.kind = ValueKind::Number;
        return resolved;
      case TypeForm::Boolean:
        resolved.kind = ValueKind::Boolean;
        return resolved;
      case TypeForm::Logical:
        resolved.kind = ValueKind::Logical;
        return resolved;
      case TypeForm::String:
      case TypeForm::Binary:
        resolved.kind = type.form == TypeForm::String ? ValueKind::String : ValueKind::Binary;
        resolved.stringWidth = type.width;
        resolved.stringFixed = type.fixed;
        return resolved;
      case TypeForm::Aggregate: {
        resolved.kind = ValueKind::Aggregate;
        resolved.aggregate = type.aggregate;
        resolved.unique = type.unique;
        resolved.lower = BoundValue(type.lower, type.pos);
        resolved.upper = BoundValue(type.upper, type.pos);
        resolved.element = std::make_shared<ResolvedType>(Resolve(*type.element, depth + 1));
        return resolved;
      }
      case TypeForm::Named:
        return ResolveName(type.name, type.pos, depth);
      case TypeForm::Enumeration:
      case TypeForm::Select:
      case TypeForm::Generic:
        // Enumerations and selects get their kind in ResolveName, from the declaration that names
        // them, so these forms have no answer of their own here.
        break;
    }
    Fail(type.pos, "this type form cannot be used here");
  }

  // Maps "?" to kUnbounded and refuses bounds that the parser kept as expression text, such as "n
  // + 1", because layouts and checks need plain numbers.
  static std::int64_t BoundValue(const BoundExpr& bound, SourcePos pos) {
    switch (bound.form) {
      case BoundExpr::Form::Number:
        return bound.value;
      case BoundExpr::Form::Unbounded:
        return kUnbounded;
      case BoundExpr::Form::Expression:
        break;
    }
    Fail(pos, "the bound \"" + bound.text + "\" is an expression; the binding needs a number");
  }

  ResolvedType ResolveName(const std::string& name, SourcePos pos, int depth) {
    const std::string upper = ToUpper(name);
    // Entities are looked up before defined types. The lookup order cannot hide a name, as
    // IndexDeclarations has refused duplicates.
    if (const int entity = FindEntity(name); entity >= 0) {
      ResolvedType resolved;
      resolved.kind = ValueKind::Entity;
      resolved.entity = entity;
      resolved.definedType = name;
      return resolved;
    }
    const auto it = typeByUpper_.find(upper);
    if (it == typeByUpper_.end()) Fail(pos, "unknown type \"" + name + "\"");
    const TypeDecl& decl = *it->second;
    ResolvedType resolved;
    if (decl.underlying.form == TypeForm::Enumeration) {
      resolved.kind = ValueKind::Enumeration;
      resolved.enumeration = enumByUpper_.at(upper);
    } else if (decl.underlying.form == TypeForm::Select) {
      resolved.kind = ValueKind::Select;
      resolved.select = selectByUpper_.at(upper);
    } else {
      resolved = Resolve(decl.underlying, depth + 1);
      // Set while still empty, so the name nearest the aggregate wins. With "B = LIST OF REAL" and
      // "A = B", resolving A gives aggregateType "B", while definedType below is overwritten on
      // the way out and ends as "A".
      if (resolved.kind == ValueKind::Aggregate && resolved.aggregateType.empty()) {
        resolved.aggregateType = decl.name;
      }
    }
    resolved.definedType = decl.name;
    return resolved;
  }

  // Enumerations and selects are left out, as they have lists of their own. Resolving each type
  // here also brings out unknown names and cycles in types that no attribute uses.
  void ResolveDefinedTypes() {
    for (const TypeDecl& type : schema_.types) {
      if (type.underlying.form == TypeForm::Enumeration ||
          type.underlying.form == TypeForm::Select) {
        continue;
      }
      model_.definedTypes.push_back(DefinedTypeInfo{type.name, Resolve(type.underlying)});
    }
  }

  void BuildEntities() {
    for (const EntityDecl* decl : entityDecls_) {
      EntityInfo entity;
      entity.name = decl->name;
      entity.upperName = ToUpper(decl->name);
      // The identifier is the spelling for generated code; lookups go on using the upper-case
      // name.
      entity.identifier = IdentifierFor(decl->name);
      entity.index = static_cast<int>(model_.entities.size());
      entity.pos = decl->pos;
      entity.abstract = decl->abstract;
      entity.nameHash = KeywordHash(entity.upperName);
      model_.entities.push_back(std::move(entity));
    }
  }

  // Members of other kinds take their tags in declaration order, those of a
  // nested select in its place; the entity members come as the select
  // names them: its own in declaration order, then those of its nested
  // selects, each in that same order.
  std::vector<int> FlattenSelect(const std::string& upper, SelectInfo& select, int& nextTag,
                                 std::set<std::string>& visiting, SourcePos pos) {
    // visiting holds just the selects on the current path, since each is erased when it is done.
    // The same nested select reached by two separate paths is thus no cycle.
    if (!visiting.insert(upper).second) Fail(pos, "select types contain each other in a cycle");
    const TypeDecl& decl = *typeByUpper_.at(upper);
    std::vector<int> own;
    std::vector<int> nested;
    for (std::size_t i = 0; i < decl.underlying.items.size(); ++i) {
      const std::string& member = decl.underlying.items[i];
      const SourcePos memberPos = decl.underlying.itemPositions[i];
      if (const int entity = FindEntity(member); entity >= 0) {
        own.push_back(entity);
        continue;
      }
      const std::string memberUpper = ToUpper(member);
      if (selectByUpper_.count(memberUpper) != 0) {
        const std::vector<int> inner = FlattenSelect(memberUpper, select, nextTag, visiting, memberPos);
        nested.insert(nested.end(), inner.begin(), inner.end());
        continue;
      }
      SelectMemberInfo info;
      info.typeName = member;
      // The counter is shared with the nested calls. For S = (T1, N, T2) with N = (T3) the tags
      // are T1 = 1, T3 = 2 and T2 = 3.
      info.tag = nextTag++;
      info.type = ResolveName(member, memberPos, 0);
      select.members.push_back(std::move(info));
    }
    visiting.erase(upper);
    // Entities of nested selects go behind the select's own: S = (E1, N, E2) with N = (E3) gives
    // E1, E2, E3. Value members were already stored in select.members during the loop.
    own.insert(own.end(), nested.begin(), nested.end());
    return own;
  }

  // Short code for how a value is stored, used to compare signatures. It recurses through
  // aggregates, so a list of lists of reals is "aad".
  static std::string MemberForm(const ResolvedType& type) {
    switch (type.kind) {
      case ValueKind::Integer:
      case ValueKind::Boolean:
      case ValueKind::Logical:
      case ValueKind::Enumeration:
      case ValueKind::Entity:
        return "w";
      case ValueKind::Real:
        return "d";
      case ValueKind::Number:
        return "n";
      case ValueKind::String:
      case ValueKind::Binary:
        return "s";
      case ValueKind::Aggregate:
        return "a" + MemberForm(*type.element);
      case ValueKind::Select:
        return "?";
    }
    return "?";
  }

  void BuildSelects() {
    for (const TypeDecl& type : schema_.types) {
      if (type.underlying.form != TypeForm::Select) continue;
      SelectInfo select;
      select.name = type.name;
      select.declaredMembers = type.underlying.items;
      int nextTag = 1;
      std::set<std::string> visiting;
      // Fills select.members as a side effect and returns the entity members, so the tests on
      // members below have to come after it.
      select.entityMembers = FlattenSelect(ToUpper(type.name), select, nextTag, visiting, type.pos);
      select.entityOnly = select.members.empty();
      // The value slot is as wide as the widest member; entity members count as one pointer, and
      // not at all when there are none.
      int width32 = select.entityMembers.empty() ? 0 : kModel32.pointer;
      int widthNative = select.entityMembers.empty() ? 0 : kModelNative.pointer;
      std::string release = "";
      std::string payload = select.entityMembers.empty() ? "-" : "e";
      for (const SelectMemberInfo& member : select.members) {
        width32 = std::max(width32, WidthOf(member.type, kModel32).size);
        widthNative = std::max(widthNative, WidthOf(member.type, kModelNative).size);
        // For a select of an integer and a real without entities this builds "-,w,d"; with entity
        // members it begins with "e" instead of "-".
        payload += "," + MemberForm(member.type);
        if (member.type.kind == ValueKind::String || member.type.kind == ValueKind::Binary) {
          // Records just the members that need releasing, with their tag: a string with tag 3 adds
          // ",t3s". Integers, reals and the like add nothing.
          release += ",t" + std::to_string(member.tag) + "s";
        } else if (member.type.kind == ValueKind::Aggregate) {
          release += ",t" + std::to_string(member.tag) + "a";
        }
      }
      // The slot has a floor of 4 bytes in the 32-bit model and 8 in the native one, so an integer
      // alone takes 4 and 8.
      select.valueWidth32 = std::max(width32, 4);
      select.valueWidthNative = std::max(widthNative, 8);
      // The 32-bit width leads the signature, so selects that release the same tags but differ in
      // width do not compare equal.
      select.releaseSignature = std::to_string(select.valueWidth32) + release;
      select.payloadSignature = payload;
      model_.selects.push_back(std::move(select));
    }
  }

  void ResolveAttributes() {
    for (std::size_t i = 0; i < entityDecls_.size(); ++i) {
      const EntityDecl& decl = *entityDecls_[i];
      EntityInfo& entity = model_.entities[i];
      for (const ExplicitAttribute& attribute : decl.attributes) {
        // A redeclared attribute lives in the supertype's block, so a second field for it here
        // would break the layout; such a declaration is refused.
        if (!attribute.name.redeclaredEntity.empty()) {
          Fail(attribute.name.pos,
               "an explicit attribute that redeclares \"" + attribute.name.redeclaredEntity +
                   "." + attribute.name.name + "\" has no place in a block layout");
        }
        ExplicitAttributeInfo info;
        info.name = attribute.name.name;
        info.pos = attribute.name.pos;
        info.optional = attribute.optional;
        info.type = Resolve(attribute.type);
        entity.attributes.push_back(std::move(info));
      }
      // Runs over all entities and counts own attributes alone, so an inherited one is counted
      // once, where it is declared.
      model_.explicitAttributeCount += static_cast<int>(entity.attributes.size());
    }
  }

  // Flattens a SUPERTYPE expression to entity indices in written order. A ONEOF has its operands
  // side by side, while ANDOR chains are nested pairs that must be walked.
  std::vector<int> SupertypeList(const SupertypeExpr& expr, SupertypeExpr::Kind kind,
                                 SourcePos pos) {
    std::vector<int> list;
    auto add = [&](const SupertypeExpr& term) {
      if (term.kind != SupertypeExpr::Kind::Entity) {
        Fail(term.pos, "only a single ONEOF or ANDOR list of entity names can be bound");
      }
      const int entity = FindEntity(term.entity);
      if (entity < 0) Fail(term.pos, "unknown entity \"" + term.entity + "\"");
      list.push_back(entity);
    };
    if (kind == SupertypeExpr::Kind::OneOf) {
      for (const SupertypeExpr& term : expr.operands) add(term);
      return list;
    }
    std::function<void(const SupertypeExpr&)> walk = [&](const SupertypeExpr& node) {
      // Descends through an unparenthesised chain: AndOr(AndOr(A, B), C) gives A, B, C. A lone
      // name goes straight to add, and a parenthesised ANDOR or an AND fails there, because it is
      // not a single entity.
      if (node.kind == SupertypeExpr::Kind::AndOr && !node.parenthesised) {
        walk(node.operands[0]);
        walk(node.operands[1]);
      } else {
        add(node);
      }
    };
    walk(expr);
    (void)pos;
    return list;
  }

  // A defined type gets a value class when it is a select member or the direct element type of an
  // aggregate attribute, and is not itself an aggregate. Needs the selects and the attributes to
  // be resolved.
  void MarkValueClasses() {
    std::set<std::string> used;
    for (const SelectInfo& select : model_.selects) {
      for (const SelectMemberInfo& member : select.members) used.insert(ToUpper(member.typeName));
    }
    for (const EntityInfo& entity : model_.entities) {
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        if (attribute.type.kind == ValueKind::Aggregate && attribute.type.element &&
            !attribute.type.element->definedType.empty()) {
          // definedType also holds entity names. They do no harm in the set, since it is tested
          // against the defined types alone.
          used.insert(ToUpper(attribute.type.element->definedType));
        }
      }
    }
    for (DefinedTypeInfo& type : model_.definedTypes) {
      type.valueClass = type.type.kind != ValueKind::Aggregate && used.count(ToUpper(type.name)) != 0;
    }
  }

  void BuildHierarchy() {
    for (std::size_t i = 0; i < entityDecls_.size(); ++i) {
      const EntityDecl& decl = *entityDecls_[i];
      EntityInfo& entity = model_.entities[i];
      if (decl.subtypeOf.size() > 1) {
        Fail(decl.subtypeOfPositions[1],
             "entity \"" + decl.name + "\" has more than one supertype; the block layout "
             "follows a single supertype chain");
      }
      if (decl.subtypeOf.size() == 1) {
        // Stays at its initial value for a root entity; the code below takes a negative supertype
        // as "none".
        entity.supertype = FindEntity(decl.subtypeOf[0]);
        if (entity.supertype < 0) {
          Fail(decl.subtypeOfPositions[0], "unknown supertype \"" + decl.subtypeOf[0] + "\"");
        }
      }
      if (decl.supertypeOf) {
        const SupertypeExpr& expr = *decl.supertypeOf;
        // A plain ONEOF goes to its own list. Everything else, a single name included, is read as
        // an ANDOR list.
        if (expr.kind == SupertypeExpr::Kind::OneOf && !expr.parenthesised) {
          entity.oneofSubtypes = SupertypeList(expr, SupertypeExpr::Kind::OneOf, decl.pos);
        } else {
          entity.andorSubtypes = SupertypeList(expr, SupertypeExpr::Kind::AndOr, decl.pos);
        }
      }
    }
    for (EntityInfo& entity : model_.entities) {
      for (int sub : entity.oneofSubtypes) {
        // A name in ONEOF must itself declare this entity as its supertype, or the two clauses
        // would describe different trees.
        if (model_.Entity(sub).supertype != entity.index) {
          Fail(entityDecls_[static_cast<std::size_t>(entity.index)]->pos,
               "\"" + model_.Entity(sub).name + "\" stands in the SUPERTYPE clause of \"" +
                   entity.name + "\" but is not its subtype");
        }
      }
      // Subtypes named in the clause come first and in its order. The loop below appends those
      // that name this entity as supertype but are missing from the clause, in entity-index order.
      entity.subtypes = entity.oneofSubtypes;
      for (int sub : entity.andorSubtypes) entity.subtypes.push_back(sub);
    }
    for (const EntityInfo& entity : model_.entities) {
      if (entity.supertype < 0) continue;
      std::vector<int>& subtypes = model_.entities[static_cast<std::size_t>(entity.supertype)].subtypes;
      if (std::find(subtypes.begin(), subtypes.end(), entity.index) == subtypes.end()) {
        subtypes.push_back(entity.index);
      }
    }
    for (EntityInfo& entity : model_.entities) {
      std::vector<int> chain;
      std::set<int> seen;
      // Climbs from the entity to its root. The set stops a cycle, which would keep this loop
      // running.
      for (int e = entity.index; e >= 0; e = model_.Entity(e).supertype) {
        if (!seen.insert(e).second) Fail(entity.pos, "the supertypes of \"" + entity.name +
                                                         "\" form a cycle");
        chain.push_back(e);
      }
      std::reverse(chain.begin(), chain.end());
      // The chain runs from the root to the entity itself: for C under B under A it is {A, B, C}
      // and the level is 2. Layouts and attribute numbers depend on the root being first.
      entity.chain = chain;
      entity.level = static_cast<int>(chain.size()) - 1;
    }
    // Breadth-first: level 0 in entity-index order, then each level's
    // subtypes in the order of their supertype's clause.
    std::vector<int> level;
    for (const EntityInfo& entity : model_.entities) {
      if (entity.supertype < 0) level.push_back(entity.index);
    }
    while (!level.empty()) {
      model_.levelSizes.push_back(static_cast<int>(level.size()));
      std::vector<int> next;
      for (int e : level) {
        model_.schemaEntityList.push_back(e);
        // Collects the next level while this one is being listed. levelSizes then splits
        // schemaEntityList: with sizes 2 and 3, entries 0 to 1 are level 0 and entries 2 to 4 are
        // level 1.
        for (int sub : model_.Entity(e).subtypes) next.push_back(sub);
      }
      level = std::move(next);
    }
    for (EntityInfo& entity : model_.entities) {
      int inherited = 0;
      // Sums over the chain without its last entry, which is the entity itself. The bound is
      // written as k + 1 < size to avoid subtracting from an unsigned size.
      for (std::size_t k = 0; k + 1 < entity.chain.size(); ++k) {
        inherited += static_cast<int>(model_.Entity(entity.chain[k]).attributes.size());
      }
      entity.inheritedAttributeCount = inherited;
      for (std::size_t a = 0; a < entity.attributes.size(); ++a) {
        // Numbers are 1-based over the whole instance, inherited attributes first: with 3
        // inherited, the first own attribute has number 4.
        entity.attributes[a].number = inherited + static_cast<int>(a) + 1;
      }
    }
  }

  // Links each "SELF\Supertype.attribute" in a DERIVE section to the explicit attribute it
  // replaces. The facts are stored on both sides: the subtype gets the redeclaration, and the
  // supertype learns which attribute is derived and by whom.
  void ResolveRedeclarations() {
    for (std::size_t i = 0; i < entityDecls_.size(); ++i) {
      const EntityDecl& decl = *entityDecls_[i];
      EntityInfo& entity = model_.entities[i];
      for (const DerivedAttribute& derived : decl.derived) {
        if (derived.name.redeclaredEntity.empty()) {
          ++entity.plainDerivedCount;
          continue;
        }
        const int target = FindEntity(derived.name.redeclaredEntity);
        // The entity stands in its own chain, so it has to be excluded by hand; just true
        // supertypes may be named.
        if (target < 0 || target == entity.index ||
            std::find(entity.chain.begin(), entity.chain.end(), target) == entity.chain.end()) {
          Fail(derived.name.pos, "\"" + derived.name.redeclaredEntity +
                                     "\" is not a supertype of \"" + entity.name + "\"");
        }
        const EntityInfo& owner = model_.Entity(target);
        Redeclaration redeclaration;
        redeclaration.attribute = derived.name.name;
        redeclaration.redeclaredEntity = target;
        // Looks among the attributes that the named entity declares itself, so the reference must
        // name the declaring entity and not one that inherits the attribute.
        for (std::size_t a = 0; a < owner.attributes.size(); ++a) {
          if (ToUpper(owner.attributes[a].name) == ToUpper(derived.name.name)) {
            redeclaration.attributeIndex = static_cast<int>(a);
            redeclaration.number = owner.attributes[a].number;
          }
        }
        if (redeclaration.attributeIndex < 0) {
          Fail(derived.name.pos, "\"" + owner.name + "\" has no explicit attribute \"" +
                                     derived.name.name + "\"");
        }
        redeclaration.type = Resolve(derived.type);
        // A function whose result is an entity type makes a new instance
        // (IfcDimensionsForSiUnit); one that answers GENERIC picks among
        // existing values (IfcBooleanChoose).
        redeclaration.madeByFunction =
            redeclaration.type.kind == ValueKind::Entity &&
            std::any_of(schema_.algorithms.begin(), schema_.algorithms.end(), [&](const AlgorithmDecl& a) {
              return a.kind == AlgorithmDecl::Kind::Function && ToUpper(a.name) == ToUpper(derived.call) &&
                     FindEntity(a.result) >= 0;
            });
        entity.redeclarations.push_back(std::move(redeclaration));
        EntityInfo& redeclaredEntity = model_.entities[static_cast<std::size_t>(target)];
        // Read back from the stored element, because the local variable has been moved from.
        const int attributeIndex = entity.redeclarations.back().attributeIndex;
        // Sized on first use. resize adds -1 entries and keeps those already there, so a later
        // redeclaration of the same entity does not erase earlier ones.
        redeclaredEntity.redeclaredBy.resize(redeclaredEntity.attributes.size(), -1);
        int& by = redeclaredEntity.redeclaredBy[static_cast<std::size_t>(attributeIndex)];
        if (by >= 0) {
          Fail(derived.name.pos, "\"" + owner.name + "." + derived.name.name +
                                     "\" is redeclared as derived by a second subtype; the "
                                     "binding lets one subtype derive an attribute");
        }
        by = entity.index;
        std::vector<int>& redeclared = redeclaredEntity.derivedAttributes;
        redeclared.push_back(attributeIndex);
        // Subtypes are visited in entity order and not in attribute order, so the list is sorted
        // after each addition.
        std::sort(redeclared.begin(), redeclared.end());
      }
    }
  }

  // Gives the entities that no subtype redeclares their -1 entries too, so redeclaredBy can be
  // indexed by attribute for all entities.
  void SizeRedeclaredBy() {
    for (EntityInfo& entity : model_.entities) entity.redeclaredBy.resize(entity.attributes.size(), -1);
  }

  // Finds the forward attribute behind each INVERSE, numbers the inverses with keys and groups
  // them by forward attribute. Needs the chains and the resolved attribute types.
  void ResolveInverses() {
    std::vector<InverseInfo> keyed;
    std::vector<InverseInfo> deferred;
    for (std::size_t i = 0; i < entityDecls_.size(); ++i) {
      const EntityDecl& decl = *entityDecls_[i];
      for (const InverseAttribute& inverse : decl.inverses) {
        InverseInfo info;
        info.holder = static_cast<int>(i);
        info.name = inverse.name.name;
        info.aggregate = inverse.aggregate;
        if (inverse.aggregate != AggregateKind::None) {
          info.lower = BoundValue(inverse.lower, inverse.name.pos);
          info.upper = BoundValue(inverse.upper, inverse.name.pos);
        }
        info.referrer = FindEntity(inverse.entity);
        if (info.referrer < 0) {
          Fail(inverse.entityPos, "unknown entity \"" + inverse.entity + "\"");
        }
        info.forAttribute = inverse.forAttribute;
        // The attribute may be inherited by the referrer, so its whole chain is searched. There is
        // no early exit, so the match nearest the referrer is the one that stays.
        for (int e : model_.Entity(info.referrer).chain) {
          const EntityInfo& candidate = model_.Entity(e);
          for (std::size_t a = 0; a < candidate.attributes.size(); ++a) {
            if (ToUpper(candidate.attributes[a].name) == ToUpper(inverse.forAttribute)) {
              info.forEntity = e;
              info.forAttributeIndex = static_cast<int>(a);
            }
          }
        }
        if (info.forEntity < 0) {
          Fail(inverse.forPos, "\"" + inverse.entity + "\" has no explicit attribute \"" +
                                   inverse.forAttribute + "\"");
        }
        const ResolvedType& forType = model_.Entity(info.forEntity)
                                          .attributes[static_cast<std::size_t>(info.forAttributeIndex)]
                                          .type;
        // How the forward attribute holds the entity: directly, in an aggregate of entities, or
        // through a select. Any other type cannot point back and is refused.
        if (forType.kind == ValueKind::Entity) {
          info.target = InverseTarget::Reference;
        } else if (forType.kind == ValueKind::Aggregate &&
                   forType.element->kind == ValueKind::Entity) {
          info.target = InverseTarget::EachElement;
        } else if (forType.kind == ValueKind::Select) {
          info.target = InverseTarget::Select;
        } else {
          Fail(inverse.forPos, "the attribute \"" + inverse.forAttribute +
                                   "\" of an inverse must refer to entities");
        }
        // A check is needed when the count can be wrong: a single inverse, a lower bound above 0
        // or a limited upper bound. SET [0:?] accepts any count and needs none, while SET [0:1]
        // does.
        info.checked = info.aggregate == AggregateKind::None || info.lower > 0 ||
                       info.upper != kUnbounded;
        // Keys follow the holders' entity order; an inverse whose forward
        // attribute is select-typed takes a key after all the others, so that
        // the keys of the other inverses do not depend on it.
        (info.target == InverseTarget::Select ? deferred : keyed).push_back(std::move(info));
      }
    }
    for (InverseInfo& info : deferred) keyed.push_back(std::move(info));
    for (std::size_t k = 0; k < keyed.size(); ++k) {
      // The key is the position in model_.inverses, which later passes use as an index, so the
      // list must not be reordered after this.
      keyed[k].key = static_cast<int>(k);
      // Inverses through a select are not checked, whatever their bounds say.
      if (keyed[k].target == InverseTarget::Select) keyed[k].checked = false;
      model_.entities[static_cast<std::size_t>(keyed[k].holder)].inverseKeys.push_back(
          static_cast<int>(k));
    }
    for (EntityInfo& entity : model_.entities) {
      std::sort(entity.inverseKeys.begin(), entity.inverseKeys.end());
    }
    model_.inverses = std::move(keyed);
    for (const InverseInfo& info : model_.inverses) {
      std::vector<InverseLinkInfo>& links =
          model_.entities[static_cast<std::size_t>(info.forEntity)].inverseLinks;
      // Several inverses may be FOR the same attribute; they share one link that lists all their
      // keys. The link sits on the entity that declares the attribute, not on the referrer.
      auto it = std::find_if(links.begin(), links.end(), [&](const InverseLinkInfo& l) {
        return l.attributeIndex == info.forAttributeIndex;
      });
      if (it == links.end()) {
        links.push_back({info.forAttributeIndex, info.target, {}});
        it = links.end() - 1;
      }
      it->keys.push_back(info.key);
    }
    for (EntityInfo& entity : model_.entities) {
      std::stable_sort(entity.inverseLinks.begin(), entity.inverseLinks.end(),
                       [](const InverseLinkInfo& a, const InverseLinkInfo& b) {
                         const bool aSelect = a.target == InverseTarget::Select;
                         const bool bSelect = b.target == InverseTarget::Select;
                         // Links through a select go last, in line with their keys; within each
                         // group the attribute order decides.
                         if (aSelect != bSelect) return bSelect;
                         return a.attributeIndex < b.attributeIndex;
                       });
      for (InverseLinkInfo& link : entity.inverseLinks) std::sort(link.keys.begin(), link.keys.end());
    }
  }

  void LayOutBlocks() {
    for (EntityInfo& entity : model_.entities) {
      entity.layout32 = LayOutBlock(entity.attributes, kModel32);
      entity.layoutNative = LayOutBlock(entity.attributes, kModelNative);
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        const ValueKind kind = attribute.type.kind;
        // Entity references are missing on purpose from these kinds: a block holds them as
        // pointers but does not own what they point to, as ReleaseToken shows by giving them no
        // token.
        if (kind == ValueKind::String || kind == ValueKind::Binary ||
            kind == ValueKind::Select || kind == ValueKind::Aggregate) {
          entity.ownsHeapData = true;
        }
      }
    }
    // A second loop, because entities are sorted by name: a supertype may have a higher index than
    // its subtype, and its block size must be known before the chain is laid out.
    for (EntityInfo& entity : model_.entities) {
      std::vector<std::pair<int, int>> blocks32;
      std::vector<std::pair<int, int>> blocksNative;
      for (int e : entity.chain) {
        blocks32.emplace_back(e, model_.Entity(e).layout32.size);
        blocksNative.emplace_back(e, model_.Entity(e).layoutNative.size);
      }
      const LayoutBuild build32 = BuildLayout(blocks32);
      const LayoutBuild buildNative = BuildLayout(blocksNative);
      // The key comes from the entity indices and not from the sizes, so either build would give
      // the same one.
      entity.simpleLayoutKey = build32.key;
      entity.simpleDataSize32 = build32.dataSize;
      entity.simpleDataSizeNative = buildNative.dataSize;
      entity.simpleOffsets32 = build32.offsets;
      entity.simpleOffsetsNative = buildNative.offsets;
    }
  }

  // Picks the check from the resolved type. An aggregate with a named type is told apart from one
  // written in place, since the first uses shared bound records and the second gets its own. Kinds
  // without a case are tested for presence alone.
  static ValidatorCheck CheckOf(const ResolvedType& type) {
    switch (type.kind) {
      case ValueKind::Entity:
        return ValidatorCheck::Reference;
      case ValueKind::Select:
        return ValidatorCheck::Select;
      case ValueKind::Aggregate:
        return type.aggregateType.empty() ? ValidatorCheck::Aggregate
                                          : ValidatorCheck::DefinedAggregate;
      case ValueKind::String:
        if (type.stringFixed && type.stringWidth >= 0) return ValidatorCheck::FixedString;
        return ValidatorCheck::PresenceOnly;
      default:
        return ValidatorCheck::PresenceOnly;
    }
  }

  // The record of a fixed string's width or a fixed-size defined aggregate,
  // shared by every attribute that needs the same one.
  int SharedBound(const ResolvedType& type, ValidatorCheck check) {
    // Returns an index into sharedBoundRecords, adding a record if no equal one exists. Two
    // attributes of type STRING(22) FIXED get the same index.
    BoundRecordInfo record;
    if (check == ValidatorCheck::FixedString) {
      record.lower = type.stringWidth;
      record.flags = 0x01;
      record.kind = 1;
    } else {
      record.lower = static_cast<int>(type.lower);
      // An open upper bound is stored as the largest 32-bit signed number, so it fits the int
      // field.
      record.upper = type.upper == kUnbounded ? 0x7FFFFFFF : static_cast<int>(type.upper);
    }
    for (std::size_t i = 0; i < model_.sharedBoundRecords.size(); ++i) {
      const BoundRecordInfo& other = model_.sharedBoundRecords[i];
      if (other.lower == record.lower && other.upper == record.upper &&
          other.flags == record.flags && other.kind == record.kind) {
        return static_cast<int>(i);
      }
    }
    model_.sharedBoundRecords.push_back(record);
    return static_cast<int>(model_.sharedBoundRecords.size()) - 1;
  }

  // Decides which entities need a validator and builds the bound records for it. Own attributes,
  // redeclarations and checked inverses can each make one necessary.
  void DecideValidators() {
    for (EntityInfo& entity : model_.entities) {
      for (Redeclaration& redeclaration : entity.redeclarations) {
        const ExplicitAttributeInfo& redeclared =
            model_.Entity(redeclaration.redeclaredEntity)
                .attributes[static_cast<std::size_t>(redeclaration.attributeIndex)];
        // The check follows the type declared in the supertype, not the derived type, because that
        // is the field in the block.
        redeclaration.check = static_cast<int>(CheckOf(redeclared.type));
      }
    }
    for (EntityInfo& entity : model_.entities) {
      bool needed = !entity.redeclarations.empty();
      entity.validatorUsesContext = !entity.redeclarations.empty();
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        const ValidatorCheck check = CheckOf(attribute.type);
        entity.checks.push_back(check);
        const bool defined = check == ValidatorCheck::FixedString ||
                             check == ValidatorCheck::DefinedAggregate;
        // checks and sharedBounds get one entry per attribute, with -1 for no shared record, so
        // both can be read with the attribute index.
        entity.sharedBounds.push_back(defined ? SharedBound(attribute.type, check) : -1);
        if (check != ValidatorCheck::PresenceOnly) entity.validatorUsesContext = true;
        // A mandatory attribute needs at least a presence test. An optional one counts when its
        // value would be examined if set; an optional integer or fixed string alone does not call
        // for a validator.
        if (!attribute.optional || check == ValidatorCheck::Reference ||
            check == ValidatorCheck::Select || check == ValidatorCheck::Aggregate ||
            check == ValidatorCheck::DefinedAggregate) {
          needed = true;
        }
      }
      for (int key : entity.inverseKeys) {
        if (!model_.inverses[static_cast<std::size_t>(key)].checked) continue;
        entity.checkedInverseKeys.push_back(key);
        needed = true;
      }
      entity.hasValidator = needed;
      // Filled ahead of the early exit, so the vector matches the attributes even for an entity
      // without a validator.
      entity.boundRecords.assign(entity.attributes.size(), -1);
      if (!needed) continue;
      for (std::size_t a = 0; a < entity.attributes.size(); ++a) {
        if (entity.checks[a] != ValidatorCheck::Aggregate) continue;
        const ResolvedType& type = entity.attributes[a].type;
        BoundRecordInfo record;
        const bool open = type.lower == 0 && type.upper == kUnbounded;
        record.lower = open ? 0 : static_cast<int>(type.lower);
        // [0:?] is stored as 0 and 0 plus a flag, and [1:?] as 1 and the largest signed 32-bit
        // number. Without the flag an open aggregate would look like one bounded to [0:0].
        record.upper = open ? 0 : type.upper == kUnbounded ? 0x7FFFFFFF
                                                           : static_cast<int>(type.upper);
        // 0x08 is set for a SET or UNIQUE aggregate and 0x02 for an open one: SET [0:?] has 0x0A,
        // SET [1:?] has 0x08 and a plain LIST [0:?] has 0x02.
        record.flags = static_cast<std::uint8_t>(
            ((type.aggregate == AggregateKind::Set || type.unique) ? 0x08 : 0) |
            (open ? 0x02 : 0));
        record.entity = entity.index;
        record.attributeIndex = static_cast<int>(a);
        const ResolvedType& element = *type.element;
        if (element.kind == ValueKind::Entity || element.kind == ValueKind::Select) {
          // Marks elements that are references or selects. It is negative, so it cannot be
          // mistaken for a record index, which the same field holds for strings with a width.
          record.element = -2;
        }
        entity.boundRecords[a] = static_cast<int>(model_.boundRecords.size());
        model_.boundRecords.push_back(record);
        if (element.kind == ValueKind::String && element.stringWidth >= 0) {
          BoundRecordInfo width;
          width.lower = element.stringWidth;
          width.flags = element.stringFixed ? 0x01 : 0;
          width.kind = 1;
          width.entity = entity.index;
          width.attributeIndex = static_cast<int>(a);
          // The width record goes directly behind its aggregate. Its index is the size before the
          // push, so an aggregate at 5 stores 6; back() must be used before push_back makes the
          // width record the last one.
          model_.boundRecords.back().element = static_cast<int>(model_.boundRecords.size());
          model_.boundRecords.push_back(width);
        }
      }
    }
  }

  // Code for the unset state a constructor gives a field. A named aggregate is identified by its
  // type name and one written in place by the form of its elements, as in "a(d)" for a list of
  // reals.
  static std::string UnsetToken(const ResolvedType& type) {
    switch (type.kind) {
      case ValueKind::Integer:
        return "i";
      case ValueKind::Real:
        return "r";
      case ValueKind::Number:
        return "n";
      case ValueKind::Boolean:
      case ValueKind::Logical:
        return "b";
      case ValueKind::Aggregate:
        return "a(" + (type.aggregateType.empty() ? MemberForm(*type.element) : type.aggregateType) +
               ")";
      default:
        return "z";  // null pointer or enumeration 0: one zero word
    }
  }

  // Code for what a destructor has to release in a field. It returns an empty string for kinds
  // that own nothing, which DescribeRoutines takes as the sign to leave the field out.
  std::string ReleaseToken(const ResolvedType& type) const {
    switch (type.kind) {
      case ValueKind::String:
      case ValueKind::Binary:
        return "s";
      case ValueKind::Aggregate:
        return "a(" + (type.aggregateType.empty() ? MemberForm(*type.element) : type.aggregateType) +
               ")";
      case ValueKind::Select:
        return "box" + model_.selects[static_cast<std::size_t>(type.select)].releaseSignature;
      default:
        return "";
    }
  }

  std::string SwapToken(const ResolvedType& type) const {
    if (type.kind == ValueKind::Select) {
      // The braces keep the payload list of a select apart from the codes around it, as in
      // "{-,w,d}".
      return "{" + model_.selects[static_cast<std::size_t>(type.select)].payloadSignature + "}";
    }
    // The swap form of a block does not depend on what an aggregate holds:
    // the aggregate writes its elements through its own class.
    if (type.kind == ValueKind::Aggregate) return "a";
    return MemberForm(type);
  }

  // A reference is written as the pointer it is, wider than the 4-byte
  // words on the native model. An aggregate of reals, integers or
  // references goes as its count and its nodes' bytes, which the saver puts
  // itself: a block that holds one is saved by a routine that knows it.
  std::string NativeSwapToken(const ResolvedType& type) const {
    if (type.kind == ValueKind::Entity) return "r";
    if (type.kind == ValueKind::Aggregate && type.element) {
      const ValueKind element = type.element->kind;
      // Looks at the direct element kind, so a list of lists of reals falls through and gets the
      // plain "a".
      if (element == ValueKind::Real || element == ValueKind::Integer || element == ValueKind::Entity) return "ap";
    }
    return SwapToken(type);
  }

  // Lets entities with equal blocks or equal chains share a routine. Entities are visited in index
  // order and emplace keeps the first entry, so the lowest index owns the routine: if 3 and 9 have
  // the same form, both get 3.
  void GroupSwapRoutines() {
    std::map<std::string, int> saverOfForm;
    std::map<std::vector<int>, int> writerOfChain;
    for (EntityInfo& entity : model_.entities) {
      if (!entity.attributes.empty()) {
        entity.swapSaver = saverOfForm.emplace(entity.swapFormNative, entity.index).first->second;
      }
    }
    for (EntityInfo& entity : model_.entities) {
      // Entities without attributes have nothing to write and are left out, so a subtype that adds
      // none has the same swap chain as its supertype and shares its writer.
      for (int e : entity.chain) {
        if (!model_.Entity(e).attributes.empty()) entity.swapChain.push_back(e);
      }
      if (!entity.swapChain.empty()) {
        entity.swapWriter = writerOfChain.emplace(entity.swapChain, entity.index).first->second;
      }
    }
  }

  // Writes down what each block's constructor, destructor and swap routine must do as text, so
  // that equal strings stand for equal routines. Offsets are part of the constructor, destructor
  // and native swap texts, but not of swapForm.
  void DescribeRoutines() {
    for (EntityInfo& entity : model_.entities) {
      for (std::size_t a = 0; a < entity.attributes.size(); ++a) {
        const ResolvedType& type = entity.attributes[a].type;
        const std::string offset = std::to_string(entity.layout32.fields[a].offset);
        // For an integer followed by a real the offsets are 0 and 8, so the constructor text is
        // "0:i;8:r;", swapForm is "w d " and swapFormNative is "0:w 8:d ".
        entity.constructorSignature += offset + ":" + UnsetToken(type) + ";";
        entity.swapForm += SwapToken(type) + " ";
        entity.swapFormNative += std::to_string(entity.layoutNative.fields[a].offset) + ":" +
                                 NativeSwapToken(type) + " ";
      }
      // A destructor releases the owning fields from the last to the first.
      for (std::size_t a = entity.attributes.size(); a-- > 0;) {
        const std::string token = ReleaseToken(entity.attributes[a].type);
        // Fields that own nothing leave no entry, so blocks that differ just in such fields can
        // have the same destructor text.
        if (token.empty()) continue;
        entity.destructorSignature +=
            std::to_string(entity.layout32.fields[a].offset) + ":" + token + ";";
      }
    }
    for (EntityInfo& entity : model_.entities) {
      // Both lists run from the root to the entity itself and hold just the entities with
      // something to do. Needs hasValidator and ownsHeapData to be set for all entities, as a
      // supertype may have a higher index.
      for (int e : entity.chain) {
        if (model_.Entity(e).hasValidator) entity.validatorChain.push_back(e);
        if (model_.Entity(e).ownsHeapData) entity.releaseChain.push_back(e);
      }
    }
  }

  // Held by reference: entityDecls_ and typeByUpper_ point into its vectors, which must not change
  // during the build.
  const SchemaDecl& schema_;
  SchemaModel model_;
  std::vector<const EntityDecl*> entityDecls_;  // by entity index
  std::map<std::string, const TypeDecl*> typeByUpper_;
  // Upper-case type name to the index in model_.enumerations; the map below does the same for
  // model_.selects.
  std::map<std::string, int> enumByUpper_;
  std::map<std::string, int> selectByUpper_;
};

}  // namespace

std::uint32_t KeywordHash(const std::string& text) {
  std::uint32_t h = 0;
  // Reducing h first keeps the step within 32 bits: the largest remainder, 134217688, times 32 is
  // 4294966016, and adding 255 still fits. "AB" gives 65 and then 65 * 32 + 66 = 2146. The cast
  // keeps bytes above 127 from being sign-extended.
  for (char c : text) h = (h % 134217689u) * 32u + static_cast<unsigned char>(c);
  return h;
}

// Places the blocks one after the other at multiples of 8 and folds their entity indices into a
// key. For (4, 12) and (7, 16) the offsets are 0 and 16, the size is 32 and the key is 5 * 32 + 8
// = 168. The result depends on the order of the pairs.
LayoutBuild BuildLayout(const std::vector<std::pair<int, int>>& entityAndBlockSize) {
  LayoutBuild build;
  std::set<int> present;
  for (const auto& [entity, blockSize] : entityAndBlockSize) {
    // An entity listed twice gets one block, at its first place, and adds nothing more to the key.
    // offsets then has fewer entries than the input.
    if (!present.insert(entity).second) continue;
    build.dataSize = Align(build.dataSize, 8);
    build.offsets.push_back(build.dataSize);
    build.dataSize += blockSize;
    // Adding 1 makes entity 0 count, which would otherwise leave a key of 0 unchanged.
    build.key = (build.key % 134217689u) * 32u + static_cast<std::uint32_t>(entity + 1);
  }
  return build;
}

BlockLayout LayOutBlock(const std::vector<ExplicitAttributeInfo>& attributes,
                        const WidthModel& model) {
  BlockLayout layout;
  int end = 0;
  int maxAlign = 1;
  for (const ExplicitAttributeInfo& attribute : attributes) {
    const KindWidth width = WidthOf(attribute.type, model);
    // Fields keep the attribute order, with gaps where alignment asks for them. Integer, real,
    // integer gives the offsets 0, 8 and 16.
    const int offset = Align(end, width.align);
    layout.fields.push_back(FieldPlacement{offset, width.size});
    end = offset + width.size;
    maxAlign = std::max(maxAlign, width.align);
  }
  // Rounded up to the strictest field alignment: that example ends at 20 and has size 24. A block
  // without attributes takes its size from the width model instead of 0.
  layout.size = attributes.empty() ? model.emptyBlock : Align(end, maxAlign);
  return layout;
}

// Catches ModelFailure alone; other exceptions, such as a failed allocation, pass through. The
// model is assigned after Build returns, so it stays unset when there is an error.
ModelResult BuildSchemaModel(const SchemaDecl& schema) {
  ModelResult result;
  try {
    result.model = Builder(schema).Build();
  } catch (const ModelFailure& failure) {
    result.error = ModelError{failure.pos, failure.message};
  }
  return result;
}

}  // namespace exprgen

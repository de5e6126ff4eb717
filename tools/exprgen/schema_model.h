#pragma once
// The resolved schema: every fact that an emitter needs, computed once.
// Emitters read this model and compute nothing about the schema themselves.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "express_ast.h"

namespace exprgen {

inline constexpr std::int64_t kUnbounded = -1;

// What a value is after defined types are resolved.
enum class ValueKind : std::uint8_t {
  Integer,
  Real,
  Number,
  Boolean,
  Logical,
  String,
  Binary,
  Enumeration,
  Entity,
  Select,
  Aggregate,
};

struct ResolvedType {
  ValueKind kind = ValueKind::Integer;
  std::string definedType;  // the named type the declaration used ("IfcLabel"), or empty
  int enumeration = -1;     // index into SchemaModel::enumerations
  int select = -1;          // index into SchemaModel::selects
  int entity = -1;          // entity index
  int stringWidth = -1;     // STRING(n); -1 without a width
  bool stringFixed = false;
  // Aggregates.
  AggregateKind aggregate = AggregateKind::None;
  std::int64_t lower = 0;
  std::int64_t upper = kUnbounded;
  bool unique = false;
  std::string aggregateType;  // the defined aggregate type ("IfcCompoundPlaneAngleMeasure"), or empty
  std::shared_ptr<const ResolvedType> element;
};

// Sizes and alignments of the field kinds in one memory model.
struct WidthModel {
  const char* name;
  int pointer;         // references, strings and select values: one pointer each
  int aggregateSize;   // an aggregate object embedded in a block
  int aggregateAlign;
  // A block without fields: one byte in the 32-bit model; none in a native
  // body, where it shares the place of the block that follows.
  int emptyBlock;
};
inline constexpr WidthModel kModel32{"32-bit", 4, 8, 4, 1};
inline constexpr WidthModel kModelNative{"native", 8, 16, 8, 0};

struct FieldPlacement {
  int offset = 0;
  int size = 0;
};

struct BlockLayout {
  std::vector<FieldPlacement> fields;  // one per own explicit attribute
  int size = 1;                        // the model's empty block for a block without fields
};

struct ExplicitAttributeInfo {
  std::string name;
  SourcePos pos;
  bool optional = false;
  ResolvedType type;
  int number = 0;  // 1-based over the supertype chain, root first
};

// SELF\X.attr redeclared as DERIVE by a subtype.
struct Redeclaration {
  std::string attribute;
  int redeclaredEntity = -1;  // X
  int attributeIndex = -1;    // position in X's own attributes
  int number = 0;             // the attribute number of the redeclared attribute
  ResolvedType type;          // the type the DERIVE clause gives
  // The value is an instance that a FUNCTION of the schema makes
  // (IfcDimensionsForSiUnit): nothing stores it, and it exists only once the
  // typed interface makes it.
  bool madeByFunction = false;
  // How the validator checks the derived value: the check of the redeclared
  // attribute's kind (a reference, a select, or presence alone).
  int check = 0;              // a ValidatorCheck
};

enum class InverseTarget : std::uint8_t { Reference, EachElement, Select };

struct InverseInfo {
  int key = -1;
  int holder = -1;  // entity that declares the INVERSE
  std::string name;
  AggregateKind aggregate = AggregateKind::None;  // None: a single instance
  std::int64_t lower = 0;
  std::int64_t upper = kUnbounded;
  int referrer = -1;            // entity named after the colon
  std::string forAttribute;
  int forEntity = -1;           // the entity of the referrer's chain that declares it
  int forAttributeIndex = -1;   // its position among that entity's own attributes
  InverseTarget target = InverseTarget::Reference;
  bool checked = false;         // the validators check its cardinality
};

// One attribute of a referring entity whose targets get back-references, with
// every key the attribute serves, ascending.
struct InverseLinkInfo {
  int attributeIndex = -1;  // among the entity's own attributes
  InverseTarget target = InverseTarget::Reference;
  std::vector<int> keys;
};

// Bound record of an aggregate or string width, as the validators hold it.
struct BoundRecordInfo {
  int lower = 0;
  int upper = 0;
  int element = -1;       // -1 none, -2 the default record, >= 0 another record's index
  std::uint8_t flags = 0;
  int kind = 0;           // 0 aggregate, 1 string width
  int entity = -1;        // owner (for naming)
  int attributeIndex = -1;
};

enum class ValidatorCheck : std::uint8_t {
  PresenceOnly,     // plain values: presence when mandatory
  Reference,        // type test of the referenced instance
  Select,           // the select type's check
  Aggregate,        // CheckBounds with the attribute's bound record
  FixedString,      // a FIXED-width string (the GlobalId)
  DefinedAggregate, // an aggregate through a defined type with fixed bounds
};

struct EntityInfo {
  std::string name;        // as declared: "Ifc2DCompositeCurve"
  std::string upperName;   // "IFC2DCOMPOSITECURVE"
  std::string identifier;  // as spelled in generated code: "IfcD2CompositeCurve"
  int index = -1;
  SourcePos pos;
  bool abstract = false;
  int supertype = -1;
  std::vector<int> oneofSubtypes;  // ONEOF clause order
  std::vector<int> andorSubtypes;
  std::vector<int> subtypes;       // every direct subtype, ONEOF order first
  std::vector<int> chain;          // root first, this entity last
  int level = 0;
  std::vector<ExplicitAttributeInfo> attributes;
  int inheritedAttributeCount = 0;
  std::vector<Redeclaration> redeclarations;  // DERIVE clause order
  std::vector<int> inverseKeys;               // declaration order
  // The own attributes that inverses are FOR, in the order their
  // back-references are registered: declaration order, select-typed ones last
  // (their key comes after every other).
  std::vector<InverseLinkInfo> inverseLinks;
  int plainDerivedCount = 0;
  std::uint32_t nameHash = 0;
  BlockLayout layout32;
  BlockLayout layoutNative;
  bool ownsHeapData = false;   // has a STRING, select or aggregate attribute
  bool hasValidator = false;
  // The validator reports through the validation context: it checks a
  // reference, a select, an aggregate, a fixed string or a derived value.
  bool validatorUsesContext = false;
  std::vector<ValidatorCheck> checks;  // one per own attribute
  std::vector<int> boundRecords;       // per own attribute: record index or -1
  std::vector<int> sharedBounds;       // per own attribute: shared record index or -1
  std::vector<int> checkedInverseKeys; // inverses whose cardinality the validator checks
  std::vector<int> derivedAttributes;  // own attributes that a subtype redeclares as DERIVE
  // Per own attribute: the subtype that redeclares it as DERIVE, or -1. In an
  // instance of that subtype the field stays unset, and the subtype checks
  // the derived value in its place.
  std::vector<int> redeclaredBy;
  // Equal strings mark blocks whose default constructors (respectively
  // destructors) write the same words on the 32-bit model and so share one
  // routine there; the destructor signature is empty when the block owns nothing.
  std::string constructorSignature;
  std::string destructorSignature;
  // Equal strings mark blocks with the same swap-file form on the 32-bit
  // model, where a reference is a 4-byte word like an INTEGER; empty without
  // attributes.
  std::string swapForm;
  // The same on the native model, where a reference is a pointer and each
  // field's offset is part of the form: blocks with equal strings are saved
  // and loaded by one routine over either block's field table.
  std::string swapFormNative;
  // The entity whose name the saver and loader of this block's native form
  // bear: the smallest index with that form; -1 without attributes.
  int swapSaver = -1;
  // The chain members whose blocks stand in a simple swap record, root first.
  std::vector<int> swapChain;
  // The entity whose name the swap writer and reader of this entity bear:
  // the smallest index with the same swap chain; -1 for an empty chain.
  int swapWriter = -1;
  std::vector<int> validatorChain;  // chain members with a block validator, root first
  std::vector<int> releaseChain;    // chain members whose block owns heap data, root first
  std::uint32_t simpleLayoutKey = 0;
  int simpleDataSize32 = 0;
  int simpleDataSizeNative = 0;
  std::vector<int> simpleOffsets32;       // per chain entry
  std::vector<int> simpleOffsetsNative;
};

struct EnumerationInfo {
  std::string name;
  std::vector<std::string> literals;
};

struct SelectMemberInfo {
  std::string typeName;  // the member's declared type name
  int tag = 0;           // 1 and up
  ResolvedType type;
};

struct SelectInfo {
  std::string name;
  std::vector<std::string> declaredMembers;
  std::vector<int> entityMembers;           // tag 0, flattened, in order
  std::vector<SelectMemberInfo> members;    // tags 1 and up, flattened in order
  int valueWidth32 = 4;
  int valueWidthNative = 8;
  bool entityOnly = true;
  std::string releaseSignature;   // equal for selects whose box releases alike
  std::string payloadSignature;   // equal for selects whose swap forms agree
};

struct DefinedTypeInfo {
  std::string name;
  ResolvedType type;
  // A value of this type is told apart from other values of its kind: the
  // type is a member of a select or the element type of an aggregate
  // attribute, and is a simple type (not an aggregate).
  bool valueClass = false;
};

struct ModelError {
  SourcePos pos;
  std::string message;
};

struct SchemaModel {
  std::string schemaName;
  std::vector<EntityInfo> entities;           // by entity index
  std::vector<int> schemaEntityList;          // breadth-first, supertypes first
  std::vector<int> levelSizes;
  std::vector<EnumerationInfo> enumerations;  // declaration order
  std::vector<SelectInfo> selects;            // declaration order
  std::vector<DefinedTypeInfo> definedTypes;  // declaration order
  std::vector<InverseInfo> inverses;          // by key
  std::vector<BoundRecordInfo> boundRecords;  // in entity-index order of their owners
  // Records of the checks that carry a bound of their own (a fixed-width
  // string, a defined aggregate type of fixed size), one per distinct record.
  std::vector<BoundRecordInfo> sharedBoundRecords;
  std::map<std::string, int> entityByUpperName;
  int explicitAttributeCount = 0;

  const EntityInfo& Entity(int index) const { return entities[static_cast<std::size_t>(index)]; }
  // The defined type of that name (as declared), or null.
  const DefinedTypeInfo* DefinedType(const std::string& name) const {
    for (const DefinedTypeInfo& type : definedTypes) {
      if (type.name == name) return &type;
    }
    return nullptr;
  }
  int EntityCount() const { return static_cast<int>(entities.size()); }
  // The entity index used for user-defined entities: one past the schema's.
  int UserDefinedIndex() const { return EntityCount(); }
};

struct ModelResult {
  std::optional<SchemaModel> model;
  std::optional<ModelError> error;
};

ModelResult BuildSchemaModel(const SchemaDecl& schema);

// KeywordHash of the toolkit: h = (h mod 134217689) * 32 + byte.
std::uint32_t KeywordHash(const std::string& text);

// The layout-building rule: offsets of the blocks added in this order.
struct LayoutBuild {
  std::vector<int> offsets;
  int dataSize = 8;
  std::uint32_t key = 0;
};
LayoutBuild BuildLayout(const std::vector<std::pair<int, int>>& entityAndBlockSize);

BlockLayout LayOutBlock(const std::vector<ExplicitAttributeInfo>& attributes,
                        const WidthModel& model);

}  // namespace exprgen

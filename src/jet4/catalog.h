#pragma once

#include <QStringView>
#include <QtGlobal>

// The catalog, MSysObjects: one row for every object of the database (tables, queries,
// forms, the containers that hold them). Its definition is always on page 2.
namespace Jet4 {

inline constexpr quint32 CatalogDefinitionPage = 2;
inline constexpr QStringView CatalogName = u"MSysObjects";

// The catalog's columns the reader needs, and the writer's.
namespace CatalogColumn {
inline constexpr QStringView Id = u"Id";
inline constexpr QStringView ParentId = u"ParentId";
inline constexpr QStringView Name = u"Name";
inline constexpr QStringView Type = u"Type";
inline constexpr QStringView Flags = u"Flags";
inline constexpr QStringView LvProp = u"LvProp";
} // namespace CatalogColumn

// The column Type. Forms, reports and modules have negative types.
enum ObjectType : qint16 {
    TableObject = 1,
    ContainerObject = 3,
    QueryObject = 5,
    LinkedTableObject = 6,
};

// A table's Id holds its definition page in its low 24 bits; the high byte tells other
// kinds of object apart.
inline constexpr quint32 DefinitionPageMask = 0x00FFFFFF;
inline constexpr quint32 definitionPageOf(quint32 id) { return id & DefinitionPageMask; }

// The containers: the parent of every one, and the one of the tables.
inline constexpr quint32 ContainersParent = 0x0F000000;
inline constexpr quint32 TablesContainer = 0x0F000001;
inline constexpr quint32 DatabasesContainer = 0x0F000002;
inline constexpr quint32 RelationshipsContainer = 0x0F000003;

// The column Flags: objects of the engine and of Access, hidden from the lists of tables.
inline constexpr quint32 SystemObjectFlag = 0x80000000u;
inline constexpr quint32 HiddenObjectFlag = 0x00000002u;
inline constexpr quint32 SystemTableFlags = SystemObjectFlag | HiddenObjectFlag;

} // namespace Jet4

#pragma once
// The object model of the form layer: class names with an "is-a" test, and
// components with owners.
//
// Routines of the module address controls by their original class names
// ("TEdit", "TcxDBDateEdit", "TCustomEdit" ...), exactly or with descendants,
// so every class of the layer carries its name and its parent's name in one
// registry shared by the whole process (libkorvaplatform.so).
//
// Ownership decides who frees whom: an owner frees every component it still
// owns when it is freed; a component freed earlier leaves its owner's list.
// It is kept apart from Qt parenthood, which only decides where a widget is
// embedded: a form owned by another form is still a top-level window.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TObject;

// Declares a class's own name and its parent's name in the registry.
#define KORVA_CLASS(Name, Parent)                                                        \
public:                                                                                  \
    static const char *StaticClassName() { return #Name; }                               \
    const char *ClassNameRaw() const override { return #Name; }                          \
private:                                                                                 \
    inline static const bool korvaClassRegistered_ = ::RegisterClassName(#Name, #Parent); \
public:

// Registers a class name under its parent; names registered twice keep the
// first parent. Returns true so it can initialise a static.
bool RegisterClassName(const QString &name, const QString &parent);
// The parent name of a registered class; empty for TObject or an unknown name.
QString ClassParentName(const QString &name);
bool IsRegisteredClassName(const QString &name);
// True when className is ancestor or className itself (case-insensitive, as
// the original compares class names).
bool ClassNameInherits(const QString &className, const QString &ancestor);

class TObject {
public:
    virtual ~TObject();
    virtual const char *ClassNameRaw() const { return "TObject"; }
    QString ClassName() const { return QString::fromLatin1(ClassNameRaw()); }
    bool ClassNameIs(const QString &name) const;   // exact, case-insensitive
    bool InheritsFrom(const QString &name) const;  // the class or a descendant
};

// The original's "is": the object is of that class or a descendant.
inline bool IsA(const TObject *object, const QString &className)
{
    return object && object->InheritsFrom(className);
}

using TNotifyEvent = std::function<void(TObject *Sender)>;

class TComponent : public TObject {
    KORVA_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent *AOwner);
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    // Frees a component the way the original's Free does: BeforeDestruction
    // (a form's OnDestroy) runs while the whole object is intact, then the
    // destructor. Null is ignored.
    static void Free(TComponent *component);

    QString Name() const { return m_name; }
    virtual void SetName(const QString &name);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    TComponent *Owner() const { return m_owner; }

    int ComponentCount() const { return int(m_components.size()); }
    TComponent *Components(int index) const { return m_components.at(size_t(index)); }
    int ComponentIndex() const;
    // The owned component of that name (case-insensitive), or null.
    TComponent *FindComponent(const QString &name) const;
    void InsertComponent(TComponent *component);
    void RemoveComponent(TComponent *component);
    // Frees every owned component, last created first.
    void DestroyComponents();

    bool Destroying() const { return m_destroying; }
    // Runs once before destruction; forms run their OnDestroy here.
    virtual void BeforeDestruction();

private:
    QString m_name;
    int m_tag = 0;
    TComponent *m_owner = nullptr;
    std::vector<TComponent *> m_components;
    bool m_destroying = false;
    bool m_beforeDestructionDone = false;
};

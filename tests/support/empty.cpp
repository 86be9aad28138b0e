// Keeps the support library non-empty before any fixture exists.
namespace kwtest { int supportAnchor = 0; }

#pragma once
// Which display files reached through a symbolic link are refused: the rule
// for every host, given what the host found along the links. A refused file
// is left as it is, and the run ends with 5 naming it.

namespace orb {

// What the last name of a chain of links is.
enum class LinkEnd {
  kMissing,  // nothing yet: the replacement creates it, as a plain create would
  kRegular,  // a plain file
  kOther,    // a device, a FIFO, a socket, a directory
};

struct LinkChain {
  bool throughLink = false;  // the name was a link
  // A link on the way belongs to a user other than the run's own and root:
  // it may have been planted to make the run write a file of theirs.
  bool ownedByAnother = false;
  LinkEnd end = LinkEnd::kMissing;
};

// A link to anything but a plain file (or none yet), or one that another
// user owns, is refused; a name that is no link is never refused here.
constexpr bool linkRefused(const LinkChain& chain) {
  return chain.throughLink && (chain.ownedByAnother || chain.end == LinkEnd::kOther);
}

}  // namespace orb

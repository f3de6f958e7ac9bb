package gateway

import (
	"net/url"
	"strings"

	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

// Line is one provider account as the call path sees it.
type Line struct {
	ID string // the account id, sent to the media server as X-HL-Line
	outbound.Account
	TakesCalls  bool   // calls to the number come here (mode "on" and signed in)
	ContactUser string // the user part of the Contact registered for the account, when known
}

// Lines gives the gateway's accounts.
type Lines interface {
	Line(id string) (Line, bool)
	All() []Line
}

// lineFor finds the account a provider's INVITE is meant for, by the user part of its
// request URI (or To): the registered Contact user, the account's user name or its number.
// found is false when no account matches; a match that takes no calls is returned too.
func lineFor(lines Lines, req *sipx.Message) (line Line, found bool) {
	var users []string
	if u, err := sipx.ParseURI(req.RequestURI); err == nil && u.User != "" {
		users = append(users, unescape(u.User))
	}
	if to, err := sipx.ParseNameAddr(req.Get("To")); err == nil && to.URI.User != "" {
		users = append(users, unescape(to.URI.User))
	}
	all := lines.All()
	var fallback *Line
	for _, user := range users {
		for i := range all {
			l := &all[i]
			if !matches(*l, user) {
				continue
			}
			if l.TakesCalls {
				return *l, true
			}
			if fallback == nil {
				fallback = l
			}
		}
	}
	if fallback != nil {
		return *fallback, true
	}
	return Line{}, false
}

func matches(l Line, user string) bool {
	if user == "" {
		return false
	}
	if (l.ContactUser != "" && user == l.ContactUser) || user == l.Username {
		return true
	}
	d := digits(user)
	return d != "" && d == digits(l.Number)
}

func unescape(s string) string {
	if u, err := url.PathUnescape(s); err == nil {
		return u
	}
	return s
}

func digits(s string) string {
	var b strings.Builder
	for _, c := range s {
		if c >= '0' && c <= '9' {
			b.WriteRune(c)
		}
	}
	return b.String()
}

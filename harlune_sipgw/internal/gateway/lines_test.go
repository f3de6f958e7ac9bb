package gateway

import (
	"testing"

	"harlune/sipgw/internal/outbound"
	"harlune/sipgw/internal/sipx"
)

func TestLineForMatchesTheAccountACallIsFor(t *testing.T) {
	lines := fixedLines{
		{ID: "line3", ContactUser: "line3", TakesCalls: true, Account: outbound.Account{Number: "+441632960001", Username: "user3"}},
		{ID: "line4", ContactUser: "line4", TakesCalls: false, Account: outbound.Account{Number: "+441632960002", Username: "user4"}},
		{ID: "line5", ContactUser: "line5", TakesCalls: true, Account: outbound.Account{Number: "+441632960002", Username: "user5"}},
	}
	cases := []struct {
		name, uri, to string
		want          string // "" when no account matches
		takesCalls    bool
	}{
		{"registered contact", "sip:line3@192.0.2.1:5070", "<sip:whatever@provider>", "line3", true},
		{"user name", "sip:user3@192.0.2.1", "<sip:x@provider>", "line3", true},
		{"number without plus", "sip:441632960001@192.0.2.1", "<sip:x@provider>", "line3", true},
		{"number in To only", "sip:192.0.2.1", "<sip:+441632960001@provider>", "line3", true},
		{"escaped plus", "sip:%2B441632960001@192.0.2.1", "<sip:x@provider>", "line3", true},
		{"an account taking calls wins over one that does not", "sip:+441632960002@192.0.2.1", "<sip:x@p>", "line5", true},
		{"account that takes no calls", "sip:line4@192.0.2.1", "<sip:x@p>", "line4", false},
		{"unknown user", "sip:100@192.0.2.1", "<sip:100@p>", "", false},
		{"no user at all", "sip:192.0.2.1", "<sip:p>", "", false},
	}
	for _, c := range cases {
		req := sipx.NewRequest("INVITE", c.uri)
		req.Add("To", c.to)
		l, found := lineFor(lines, req)
		if found != (c.want != "") || l.ID != c.want || (found && l.TakesCalls != c.takesCalls) {
			t.Errorf("%s: got %q found=%v takes=%v", c.name, l.ID, found, l.TakesCalls)
		}
	}
}

func TestPassedBackKeepsTheCalleesAnswerWhereItMeansSomething(t *testing.T) {
	cases := []struct {
		code       int
		reason     string
		wantCode   int
		wantReason string
	}{
		{486, "Busy Here", 486, "Busy Here"},
		{603, "Decline", 603, "Decline"},
		{480, "Temporarily Unavailable", 480, "Temporarily Unavailable"},
		{404, "Not Found", 404, "Not Found"},
		{503, "Service Unavailable", 503, "Service Unavailable"},
		{401, "Unauthorized", 403, "Forbidden"},
		{407, "Proxy Authentication Required", 403, "Forbidden"},
		{302, "Moved Temporarily", 480, "Temporarily Unavailable"},
	}
	for _, c := range cases {
		code, reason := passedBack(&sipx.Message{StatusCode: c.code, Reason: c.reason})
		if code != c.wantCode || reason != c.wantReason {
			t.Errorf("%d: got %d %s", c.code, code, reason)
		}
	}
}

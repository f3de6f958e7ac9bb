package dnscache

import (
	"context"
	"errors"
	"testing"
	"time"
)

func TestCacheAndStaleFallback(t *testing.T) {
	now := time.Unix(0, 0)
	calls := 0
	answers := map[string][]string{"sip.example.com": {"2001:db8::5", "192.0.2.5"}}
	failing := false
	r := &Resolver{TTL: time.Minute, Stale: time.Hour, Now: func() time.Time { return now },
		Lookup: func(_ context.Context, h string) ([]string, error) {
			calls++
			if failing {
				return nil, errors.New("dns down")
			}
			return answers[h], nil
		}}
	steps := []struct {
		name    string
		advance time.Duration
		failing bool
		host    string
		want    string
		calls   int
		fails   bool
	}{
		{"first lookup prefers IPv4", 0, false, "sip.example.com", "192.0.2.5:5060", 1, false},
		{"cached within TTL", 30 * time.Second, false, "sip.example.com", "192.0.2.5:5060", 1, false},
		{"looked up again after TTL", time.Minute, false, "sip.example.com", "192.0.2.5:5060", 2, false},
		{"old answer when DNS fails", 10 * time.Minute, true, "sip.example.com", "192.0.2.5:5060", 3, false},
		{"too old when DNS fails", 2 * time.Hour, true, "sip.example.com", "", 4, true},
		{"unknown name", 0, false, "nowhere.example", "", 5, true},
		{"IP needs no lookup", 0, false, "10.1.2.3", "10.1.2.3:5060", 5, false},
	}
	for _, s := range steps {
		now = now.Add(s.advance)
		failing = s.failing
		got, err := r.Resolve(context.Background(), s.host, 5060)
		if (err != nil) != s.fails || got != s.want || calls != s.calls {
			t.Fatalf("%s: %q %v after %d lookups", s.name, got, err, calls)
		}
	}
}

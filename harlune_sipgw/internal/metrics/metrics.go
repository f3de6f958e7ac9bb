// Package metrics keeps the gateway's counters and writes them in the Prometheus text format.
package metrics

import (
	"fmt"
	"io"
	"sort"
	"sync"
	"sync/atomic"
)

// Counter only grows.
type Counter struct {
	name string
	help string
	v    atomic.Uint64
}

// Inc adds one.
func (c *Counter) Inc() { c.v.Add(1) }

// Value is the current count.
func (c *Counter) Value() uint64 { return c.v.Load() }

var (
	mu       sync.Mutex
	counters = map[string]*Counter{}
)

// NewCounter registers a counter under a unique name; a second call with the same name returns the first.
func NewCounter(name, help string) *Counter {
	mu.Lock()
	defer mu.Unlock()
	if c, ok := counters[name]; ok {
		return c
	}
	c := &Counter{name: name, help: help}
	counters[name] = c
	return c
}

// The gateway's own counters.
var (
	SIPReceived     = NewCounter("sipgw_sip_messages_received_total", "SIP messages read from the network")
	SIPMalformed    = NewCounter("sipgw_sip_messages_malformed_total", "SIP messages refused as malformed")
	SIPRateLimited  = NewCounter("sipgw_sip_requests_rate_limited_total", "unauthenticated SIP requests dropped by the per-source limit")
	SIPUnmatched    = NewCounter("sipgw_sip_responses_unmatched_total", "SIP responses that matched no transaction")
	Registrations   = NewCounter("sipgw_registrations_total", "successful registrations with providers")
	RegFailures     = NewCounter("sipgw_registration_failures_total", "failed registration attempts")
	APIUnauthorized = NewCounter("sipgw_api_unauthorized_total", "control requests refused for a missing or wrong token")
)

// Write writes every counter, sorted by name.
func Write(w io.Writer) error {
	mu.Lock()
	list := make([]*Counter, 0, len(counters))
	for _, c := range counters {
		list = append(list, c)
	}
	mu.Unlock()
	sort.Slice(list, func(i, j int) bool { return list[i].name < list[j].name })
	for _, c := range list {
		if _, err := fmt.Fprintf(w, "# HELP %s %s\n# TYPE %s counter\n%s %d\n", c.name, c.help, c.name, c.name, c.Value()); err != nil {
			return err
		}
	}
	return nil
}

// Package dnscache resolves provider host names and keeps answers for a while, so registration refreshes
// and calls do not wait on DNS each time and a brief DNS outage does not drop a working registration.
package dnscache

import (
	"context"
	"errors"
	"net"
	"strconv"
	"sync"
	"time"
)

// Resolver caches host name lookups.
type Resolver struct {
	Lookup func(ctx context.Context, host string) ([]string, error)
	TTL    time.Duration // how long an answer is used
	Stale  time.Duration // how long past its TTL an answer still stands in when a new lookup fails
	Now    func() time.Time

	mu      sync.Mutex
	entries map[string]entry
}

type entry struct {
	ips []string
	at  time.Time
}

// New uses the system resolver with a one-minute TTL; an old answer serves up to an hour when DNS fails.
func New() *Resolver {
	return &Resolver{Lookup: net.DefaultResolver.LookupHost, TTL: time.Minute, Stale: time.Hour, Now: time.Now}
}

// LookupIP returns an address of host, preferring IPv4 (providers' UDP registrars mostly are).
func (r *Resolver) LookupIP(ctx context.Context, host string) (string, error) {
	if ip := net.ParseIP(host); ip != nil {
		return host, nil
	}
	now := r.Now()
	r.mu.Lock()
	e, ok := r.entries[host]
	r.mu.Unlock()
	if ok && now.Sub(e.at) < r.TTL {
		return pick(e.ips), nil
	}
	ips, err := r.Lookup(ctx, host)
	if err != nil || len(ips) == 0 {
		if ok && now.Sub(e.at) < r.TTL+r.Stale {
			return pick(e.ips), nil
		}
		if err == nil {
			err = errors.New("no address for " + host)
		}
		return "", err
	}
	r.mu.Lock()
	if r.entries == nil {
		r.entries = map[string]entry{}
	}
	r.entries[host] = entry{ips: ips, at: now}
	r.mu.Unlock()
	return pick(ips), nil
}

// Resolve gives host:port with host resolved.
func (r *Resolver) Resolve(ctx context.Context, host string, port int) (string, error) {
	ip, err := r.LookupIP(ctx, host)
	if err != nil {
		return "", err
	}
	return net.JoinHostPort(ip, strconv.Itoa(port)), nil
}

func pick(ips []string) string {
	for _, ip := range ips {
		if p := net.ParseIP(ip); p != nil && p.To4() != nil {
			return ip
		}
	}
	return ips[0]
}
